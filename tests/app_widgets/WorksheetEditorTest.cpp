// The worksheet editor and keypad: keys insert their text and move the caret only into the
// focused worksheet text, paste cleaning for data sources leaves the clipboard alone, and
// the font chosen through the font field applies to all text and is remembered.
#include "app/widgets/windows/PLFontInfoField.h"
#include "app/widgets/windows/PLMainTextView.h"
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"
#include "app/widgets/windows/PLToolPalleteView.h"
#include "WindowTestSupport.h"

#include <QClipboard>
#include <QHBoxLayout>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace windowtest;

namespace {

class WorksheetEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        auto* left = new QVBoxLayout;
        fontField = new PLFontInfoField(&window);
        text = new PLMainTextView(&window);
        text->setFontInfoField(fontField);
        fontField->setMainTextView(text);
        text->setCurrentSlotProvider([this] { return slot; });
        scaleField = new QLineEdit(&window);
        left->addWidget(fontField);
        left->addWidget(text);
        left->addWidget(scaleField);
        layout->addLayout(left);
        keypad = new PLToolPalleteView(&window);
        layout->addWidget(keypad);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        text->setFocus();
    }

    void press(const QString& title)
    {
        QPushButton* key = keypad->keyTitled(title);
        ASSERT_NE(key, nullptr) << title.toStdString();
        click(key);
    }

    PLScopedPrefs prefs;
    ScopedSeams seams;
    QWidget window;
    PLFontInfoField* fontField = nullptr;
    PLMainTextView* text = nullptr;
    QLineEdit* scaleField = nullptr;
    PLToolPalleteView* keypad = nullptr;
    int slot = 0;
};

TEST_F(WorksheetEditor, KeysInsertIntoTheFocusedTextAndMoveTheCaret)
{
    slot = 3;
    press(QStringLiteral("sum"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("sum(,k=1:n)"));
    EXPECT_EQ(text->textCursor().position(), 4) << "right after the opening parenthesis";
    EXPECT_TRUE(text->hasFocus()) << "a key never takes the focus";
    press(QStringLiteral("= ginit < >"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("sum(=ginit<>,k=1:n)"));
    EXPECT_EQ(text->textCursor().position(), 11);
    press(QStringLiteral("Delete"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("sum(=ginit>,k=1:n)"));
    press(QStringLiteral("Return"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("sum(=ginit\n>,k=1:n)"));
    for (QPushButton* key : keypad->keys())
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus) << key->text().toStdString();
    screenshot(&window, QStringLiteral("worksheet-editor-and-keypad"));
}

TEST_F(WorksheetEditor, AKeyWhileAnotherControlHasTheFocusInsertsNothing)
{
    scaleField->setFocus();
    press(QStringLiteral("sin"));
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_TRUE(scaleField->text().isEmpty());
    EXPECT_TRUE(scaleField->hasFocus());
}

TEST_F(WorksheetEditor, APasteIntoADataSourceIsCleanedOnACopyAndTheClipboardKeepsEverything)
{
    gPrefs->setPrefsBool(true, PLSourceTabConversionKey);
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("1\t2\r\n3\t4"));
    mime->setHtml(QStringLiteral("<table><tr><td>1</td><td>2</td></tr></table>"));
    mime->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setMimeData(mime);

    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("1 2\n3 4"));
    const QMimeData* after = clipboard->mimeData();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->text(), QStringLiteral("1\t2\r\n3\t4"));
    EXPECT_TRUE(after->hasHtml());
    EXPECT_TRUE(after->hasImage());

    // The expression source takes the text as it is.
    text->clear();
    slot = 3;
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("1\t2\n3\t4"));
}

TEST_F(WorksheetEditor, WithoutCleanUpPreferencesThePasteIsTheClipboardsText)
{
    gPrefs->setPrefsBool(false, PLSourceTabConversionKey);
    QApplication::clipboard()->setText(QStringLiteral("a\tb"));
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("a\tb"));
}

TEST_F(WorksheetEditor, TheChosenFontAppliesToAllTextAndIsRemembered)
{
    text->setPlainText(QStringLiteral("x=1:10\ny=x\n"));
    scaleField->setFocus();
    PLWindowSeams::setFontChooser([](const QFont&, QWidget*) {
        return std::optional<QFont>(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
    });
    QTest::mouseClick(fontField, Qt::LeftButton);
    EXPECT_TRUE(text->hasFocus());
    EXPECT_EQ(fontField->text(), QStringLiteral("DejaVu Sans Mono 14.0 pt."));
    EXPECT_EQ(text->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(gPrefs->prefsFontForKey(PLMainEditingFieldDefaultFontKey),
        (PLFontSpec { QStringLiteral("DejaVu Sans Mono"), 14.0 }));
    EXPECT_EQ(PLMainTextView::preferredFont().pointSizeF(), 14.0);
    EXPECT_FALSE(fontField->hasSelectedText());
}

} // namespace
