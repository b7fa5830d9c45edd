// The keypad of the worksheet: keys for the language's functions and words. A key sets
// the text to insert and the caret movement after it and announces itself; the worksheet
// text takes it while it has the focus. The keys never take the focus themselves.
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QWidget>

inline const QString EVPushFuncKeyNotification = QStringLiteral("EVPushFuncKeyNotification");
inline const QString EVPushDelKeyNotification = QStringLiteral("EVPushDelKeyNotification");
inline const QString EVPushReturnNotification = QStringLiteral("EVPushReturnNotification");

class QPushButton;

class PLToolPalleteView : public QWidget {
    Q_OBJECT

public:
    explicit PLToolPalleteView(QWidget* parent = nullptr);

    // A key with its title and tag: the key table decides the text and the caret move.
    void pushKeyWithString(const QString& title, int tag);
    void pushDelKey();
    void pushReturn();

    const QString& selectedKeyString() const { return selectedKeyString_; }
    void setSelectedKeyString(const QString& text) { selectedKeyString_ = text; }
    int backSpace() const { return backSpace_; }
    void setBackSpace(int value) { backSpace_ = value; }

    // The key buttons, for tests.
    QList<QPushButton*> keys() const;
    QPushButton* keyTitled(const QString& title) const;

private:
    void addKey(class QGridLayout* grid, int row, int column, const QString& title, int tag);

    QString selectedKeyString_;
    int backSpace_ = 0;
};
