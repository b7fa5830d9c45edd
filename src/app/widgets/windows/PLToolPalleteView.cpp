// The keypad's layout: functions of one argument (tag 1), of several (tag 2), and keys
// inserted as they are (tag 0), then delete and return.
#include "app/widgets/windows/PLToolPalleteView.h"

#include "platform/runtime/NotificationCenter.h"
#include "app/windows/PLKeypadKeys.h"

#include <QGridLayout>
#include <QPushButton>

PLToolPalleteView::PLToolPalleteView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PLToolPalleteView"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    const QStringList oneArgument { "sin", "cos", "tan", "asin", "acos", "atan", "ln", "log", "exp", "sqrt",
        "abs", "inv", "round", "dread", "= ginit < >" };
    const QStringList severalArguments { "fmod", "fread", "fread2", "sum", "switch", "#FREADSTART",
        "#FREADMAX" };
    const QStringList plain { "x", "y", "+", "-", "*", "/", "^", "=", "(", ")", ",", ":", "@", "#LOOP",
        "#PARAM", "#SPARAM", "#DREADMAX", "#NSEGMENTS" };
    constexpr int kColumns = 5;
    int index = 0;
    auto place = [&](const QStringList& titles, int tag) {
        for (const QString& title : titles) {
            addKey(grid, index / kColumns, index % kColumns, title, tag);
            ++index;
        }
        index = (index + kColumns - 1) / kColumns * kColumns;
    };
    place(oneArgument, 1);
    place(severalArguments, 2);
    place(plain, 0);
    auto* del = new QPushButton(tr("Delete"), this);
    auto* ret = new QPushButton(tr("Return"), this);
    for (QPushButton* b : { del, ret })
        b->setFocusPolicy(Qt::NoFocus);
    connect(del, &QPushButton::clicked, this, &PLToolPalleteView::pushDelKey);
    connect(ret, &QPushButton::clicked, this, &PLToolPalleteView::pushReturn);
    const int row = index / kColumns;
    grid->addWidget(del, row, 0, 1, 2);
    grid->addWidget(ret, row, 3, 1, 2);
}

void PLToolPalleteView::addKey(QGridLayout* grid, int row, int column, const QString& title, int tag)
{
    auto* key = new QPushButton(title, this);
    // A key that took the focus would take it from the worksheet text, which then could
    // no longer receive what the key stands for.
    key->setFocusPolicy(Qt::NoFocus);
    key->setProperty("tag", tag);
    connect(key, &QPushButton::clicked, this, [this, title, tag] { pushKeyWithString(title, tag); });
    grid->addWidget(key, row, column);
}

QList<QPushButton*> PLToolPalleteView::keys() const
{
    return findChildren<QPushButton*>();
}

QPushButton* PLToolPalleteView::keyTitled(const QString& title) const
{
    for (QPushButton* key : keys())
        if (key->text() == title)
            return key;
    return nullptr;
}

void PLToolPalleteView::pushKeyWithString(const QString& title, int tag)
{
    const PLKeypadInsertion insertion = PLKeypadKeys::insertionForKey(title, tag);
    selectedKeyString_ = insertion.selectedKeyString;
    backSpace_ = insertion.backSpace;
    platform::NotificationCenter::defaultCenter().postNotification(EVPushFuncKeyNotification, this);
}

void PLToolPalleteView::pushDelKey()
{
    selectedKeyString_.clear();
    backSpace_ = 0;
    platform::NotificationCenter::defaultCenter().postNotification(EVPushDelKeyNotification, this);
}

void PLToolPalleteView::pushReturn()
{
    selectedKeyString_.clear();
    backSpace_ = 0;
    platform::NotificationCenter::defaultCenter().postNotification(EVPushReturnNotification, this);
}
