// The import's text rewrites: the word scan of the sibling's expression and the rewrite
// of its data text, as tables of cases.
#include "document/import/PLTallyrunText.h"

#include <gtest/gtest.h>

namespace {

TEST(TallyrunText, WordScanCommentsOutSiblingHeadersAndNotesExternal)
{
    const struct Case {
        const char* name;
        const char* in;
        const char* out;
        bool external;
    } cases[] = {
        { "statout at a line start", "%statout\ny=x", "!%statout\ny=x", false },
        { "each sibling word", "%gout 1\n%nograph,\n%statout!", "!%gout 1\n!%nograph,\n!%statout!", false },
        { "gout after a word ended by a line feed", "%format\n%gout\ny=1", "%format\n!%gout\ny=1", false },
        { "not in the first column", " %statout\ny=x %gout", " %statout\ny=x %gout", false },
        { "longer word is another word", "%statouts\n%goutx", "%statouts\n%goutx", false },
        { "ended by tab and U+0004", "%gout\tA\n%nograph\x04", "!%gout\tA\n!%nograph\x04", false },
        { "external noted, left as it is", "%external \"d.txt\" 1\ny=fread(1)",
            "%external \"d.txt\" 1\ny=fread(1)", true },
        { "external only as a whole word", "%externals\ny=1", "%externals\ny=1", false },
        { "percent alone and at the end", "%\n%gout", "%\n!%gout", false },
        { "empty", "", "", false },
    };
    for (const Case& c : cases) {
        const PLTallyrunText::WordScan scan = PLTallyrunText::wordScan(QString::fromLatin1(c.in));
        EXPECT_EQ(scan.text, QString::fromLatin1(c.out)) << c.name;
        EXPECT_EQ(scan.hasExternal, c.external) << c.name;
    }
}

TEST(TallyrunText, DataTextRewriteCommentsSkippedLinesAndInsertsTheMarker)
{
    const struct Case {
        const char* name;
        const char* in;
        qint64 skip;
        const char* out;
    } cases[] = {
        { "three lines skip one", "a\nb\nc\n", 1, "!a\nCHOICE 0 ! Inserted\nb\nc\n" },
        { "one line without a line feed", "a", 1, "!a\nCHOICE 0 ! Inserted\n" },
        { "one line with a line feed", "a\n", 1, "!a\nCHOICE 0 ! Inserted\n" },
        { "skip two", "a\nb\nc", 2, "!a\n!b\nCHOICE 0 ! Inserted\nc" },
        { "skip more lines than there are", "a\nb", 5, "!a\n!b\nCHOICE 0 ! Inserted\n" },
        { "no skipped line", "a\nb\n", 0, "CHOICE 0 ! Inserted\na\nb\n" },
        { "empty stays empty", "", 0, "" },
        { "empty with a skipped line", "", 1, "CHOICE 0 ! Inserted\n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            PLTallyrunText::rewriteDataText(QString::fromLatin1(c.in), c.skip), QString::fromLatin1(c.out))
            << c.name;
}

} // namespace
