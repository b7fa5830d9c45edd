// The shipped manuals: every title the Help menu lists has its file, and every anchor
// context help opens is defined in a manual where the text browser finds it.
#include "app/shell/PLHelpBook.h"
#include "app/shell/PLNumberedKeys.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

const QString kShare = QStringLiteral(PLORIA_TEST_SHARE);

// The anchors the worksheet's context help asks for, expression and data-source tables.
const char* const kWorksheetAnchors[]
    = { "SYE", "SYD", "SYE02", "SYE03", "SYE04", "SYE05", "SYE06", "SYE06-1", "SYE06-2", "SYE07", "HE11",
          "HC13", "HC14", "HE14-1", "HE15", "HE16", "HC17", "HC18", "HC12-1", "HC12", "SYD01", "HE10", "HE20",
          "HE04", "HE03", "HE06", "HE07", "HC14-1", "HE09", "HE09-1", "HE09-2", "HE09-3", "SYD03" };

// The anchor names Qt's HTML reader made of a file, as a text browser scrolls to them.
QStringList documentAnchors(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(file.readAll()));
    QStringList names;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        names << block.charFormat().anchorNames();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            names << it.fragment().charFormat().anchorNames();
    }
    return names;
}

} // namespace

TEST(HelpBookTest, EveryListedManualExists)
{
    const PLHelpBook book(kShare);
    QStringList titles = PLNumberedKeys::texts(PLNumberedKeys::kManualPrefix);
    ASSERT_GE(titles.size(), 2) << "the data-text and expression manuals";
    titles.prepend(PLNumberedKeys::text(PLNumberedKeys::kReadMeKey));
    for (const QString& title : titles)
        EXPECT_TRUE(QFile::exists(book.manualFilePath(title))) << title.toStdString();
}

TEST(HelpBookTest, ContextHelpAnchorsResolveInTheBrowser)
{
    const PLHelpBook book(kShare);
    for (const char* anchor : kWorksheetAnchors) {
        SCOPED_TRACE(anchor);
        const QString file = book.fileOfAnchor(QString::fromLatin1(anchor));
        ASSERT_FALSE(file.isEmpty());
        EXPECT_TRUE(documentAnchors(file).contains(QString::fromLatin1(anchor)));
    }
    EXPECT_TRUE(book.fileOfAnchor("NO-SUCH").isEmpty());
}

TEST(HelpBookTest, AnchorsAreReadFromNameTargetsOnly)
{
    EXPECT_EQ(PLHelpBook::anchorsOfHtml(R"(<h2><a name="A1"></a>x</h2><A NAME="b-2">y</A>)"
                                        R"(<a href="#A1">link</a><meta name="viewport">)"),
        (QStringList { "A1", "b-2" }));
}
