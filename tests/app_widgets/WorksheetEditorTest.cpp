// The worksheet editor and keypad: keys insert their text and move the caret only into the
// focused worksheet text, paste cleaning for data sources leaves the clipboard alone, and
// the font chosen through the font field applies to all text and is remembered.
#include "WindowTestSupport.h"
#include "app/widgets/windows/PLFontInfoField.h"
#include "app/widgets/windows/PLMainTextView.h"
#include "app/widgets/windows/PLToolPalleteView.h"
#include "platform/runtime/Progress.h"
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"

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

namespace {

QString numberedLines(int count)
{
    QString lines;
    for (int i = 0; i < count; ++i)
        lines += QString::number(i) + QStringLiteral(" ") + QString::number(i * 2)
            + (i + 1 < count ? "\n" : "");
    return lines;
}

} // namespace

TEST_F(WorksheetEditor, ALongTextShowsItsFirstLinesAtOnceAndTheRestBetweenEvents)
{
    const QString whole = numberedLines(int(PLMainTextView::kFirstLines) * 5 + 7);
    int changes = 0;
    QObject::connect(text, &QPlainTextEdit::textChanged, [&changes] { ++changes; });
    text->showText(whole);
    EXPECT_TRUE(text->isFilling());
    EXPECT_TRUE(text->isReadOnly()) << "nothing is typed into a text still coming";
    EXPECT_EQ(text->document()->blockCount(), PLMainTextView::kFirstLines);
    EXPECT_EQ(text->wholeText(), whole);
    EXPECT_TRUE(text->shows(whole));

    while (text->isFilling())
        QCoreApplication::processEvents();
    EXPECT_EQ(text->toPlainText(), whole) << "every line once, in order, none split";
    EXPECT_FALSE(text->isReadOnly());
    EXPECT_FALSE(text->document()->isUndoAvailable()) << "the steps are no edits to undo";
    EXPECT_EQ(changes, 0) << "showing a text is no edit of the user's";
    EXPECT_EQ(text->textCursor().position(), 0);

    // Typing afterwards is an edit like any other, and undoes.
    QTest::keyClicks(text, QStringLiteral("9"));
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("90 0\n")));
    EXPECT_GT(changes, 0);
    text->undo();
    EXPECT_EQ(text->toPlainText(), whole);
}

TEST_F(WorksheetEditor, APartOfASharedTextComesWithoutACopyAndWaitsForLongWork)
{
    // A source's text and its end mark: the editor shows the text before the mark.
    const QString lines = numberedLines(int(PLMainTextView::kFirstLines) * 3);
    const QString stored = lines + QChar(u'\x04');
    text->showText(stored, lines.size());
    EXPECT_TRUE(text->isFilling());
    EXPECT_EQ(text->wholeLength(), lines.size());
    EXPECT_TRUE(text->shows(lines));
    EXPECT_FALSE(text->shows(stored));
    EXPECT_EQ(text->wholeText(), lines);

    // Long work that turns the loop goes first; the steps wait until it has ended.
    struct Watching : platform::ProgressMonitor {
        bool progress(double) override { return true; }
    } monitor;
    const int before = text->document()->blockCount();
    {
        const platform::ProgressScope job(&monitor);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(text->document()->blockCount(), before);
    }
    while (text->isFilling())
        QCoreApplication::processEvents();
    EXPECT_EQ(text->toPlainText(), lines);
    EXPECT_EQ(text->wholeLength(), lines.size());
}

TEST_F(WorksheetEditor, AnEditWhileTheTextIsComingWaitsForAllOfIt)
{
    slot = 3;
    const QString whole = numberedLines(int(PLMainTextView::kFirstLines) * 3);
    text->showText(whole);
    ASSERT_TRUE(text->isFilling());
    press(QStringLiteral("sin"));
    EXPECT_FALSE(text->isFilling());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("sin()") + whole);

    // A new text in the middle of the steps replaces the one coming.
    text->showText(whole);
    text->showText(QStringLiteral("1 2"));
    EXPECT_FALSE(text->isFilling());
    EXPECT_FALSE(text->isReadOnly());
    QCoreApplication::processEvents();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("1 2"));
}
