// The engine's header lines: %format codes and their fitting to the columns, the %data
// block, the %external line, each fault with its exact code and text range.
#include "language/engine/EVExpHeader.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A program text with its end mark, and the running position one past the character that
// ends the first keyword, as the header scan hands it over.
struct Header {
    explicit Header(const QString& program)
        : text(program + QChar(u'\u0004'))
        , lines(text)
    {
        qsizetype end = 0;
        while (!QStringLiteral("\u0004\t\n !,").contains(text[end]))
            ++end;
        keyword = platform::Range { 0, end };
        index = end + 1;
    }
    QString text;
    EVExpHeader lines;
    platform::Range keyword;
    qsizetype index = 0;
};

} // namespace

TEST(EngineHeader, FormatLinesAndFitting)
{
    struct Case {
        const char* program;
        int code;
        platform::Range range;
        qint64 curves;
        QList<int> formats;
        qsizetype end; // where the position is left on success
    };
    const Case cases[] = {
        { "%format e\ny=1", 0, {}, 3, { 0, 0, 0, 0 }, 9 },
        { "%format e,f\ny=1", 0, {}, 3, { 0, 1, 1, 1 }, 11 },
        { "%format\tE F s D y ! columns\ny=1", 0, {}, 2, { 0, 1, 4 }, 27 },
        { "%format,e , d", 0, {}, 1, { 0, 2 }, 13 },
        { "%format\ny=1", -47, { 7, 1 }, 0, {}, 0 },
        { "%format  \ny=1", -47, { 9, 1 }, 0, {}, 0 },
        { "%format e,\ny=1", -41, { 9, 1 }, 0, {}, 0 },
        { "%format ef\n", -41, { 9, 1 }, 0, {}, 0 },
        { "%format e,,f\n", -41, { 10, 1 }, 0, {}, 0 },
        { "%format 1\n", -41, { 8, 1 }, 0, {}, 0 },
        { "%format e x\n", -41, { 10, 1 }, 0, {}, 0 },
        { "%format e, !c\n", -41, { 9, 1 }, 0, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Header h(QString::fromUtf8(c.program));
        EXPECT_EQ(h.lines.checkFormatHeaderIndex(h.index), c.code);
        if (c.code != 0) {
            EXPECT_EQ(h.lines.fHeadErrRange(), c.range);
            continue;
        }
        EXPECT_EQ(h.index, c.end);
        h.lines.presetFExpHeaderContainer(c.curves);
        EXPECT_EQ(h.lines.fExpHeaderFMTContainer(), c.formats);
    }

    Header none(QStringLiteral("y=1"));
    none.lines.presetFExpHeaderContainer(2);
    EXPECT_EQ(none.lines.fExpHeaderFMTContainer(), (QList<int> { 1, 1, 1 }));
    EXPECT_EQ(none.lines.fExpHeaderFMTContainerAtIndex(7), 1);
    EXPECT_EQ(none.lines.fExpHeaderFMTContainerAtIndex(-1), 1);

    // A second line replaces what the first stored.
    Header twice(QStringLiteral("%format e d\n%format s\n"));
    ASSERT_EQ(twice.lines.checkFormatHeaderIndex(twice.index), 0);
    qsizetype second = 20;
    ASSERT_EQ(twice.lines.checkFormatHeaderIndex(second), 0);
    EXPECT_EQ(twice.lines.fExpHeaderFMTContainer(), (QList<int> { 4 }));
}

TEST(EngineHeader, DataBlocks)
{
    struct Case {
        const char* program;
        int code;
        platform::Range range;
        qint64 rows;
        qint64 columns;
        QList<double> numbers;
    };
    const Case cases[] = {
        { "%data\n1 2 3\n4,5,6 ! note\n\n! only a comment\n%end\ny=dread(0,0)", 0, {}, 2, 3,
            { 1, 2, 3, 4, 5, 6 } },
        { "%data\n.5\t-1e2\n+3 0\n%end ! done", 0, {}, 2, 2, { 0.5, -100, 3, 0 } },
        { "%data\n1 2 3\n4 5\n%end\n", -55, { 12, 3 }, 0, 0, {} },
        { "%data\n! nothing\n\n%end\n", -47, { 0, 5 }, 0, 0, {} },
        { "%data\n1 2\n3 4\n", -43, { 14, 1 }, 0, 0, {} },
        { "%data\n1 2\n! open %end", -43, { 21, 1 }, 0, 0, {} },
        { "%data\n1 2\n%endx\n", -56, { 10, 5 }, 0, 0, {} },
        { "%data\n1 2\n%end x\n", -43, { 15, 1 }, 0, 0, {} },
        { "%data\n1 2,\n%end\n", -45, { 9, 1 }, 0, 0, {} },
        { "%data\n1 2, \t\n%end\n", -45, { 9, 1 }, 0, 0, {} },
        { "%data\n1 ,2\n%end\n", -45, { 8, 1 }, 0, 0, {} },
        { "%data\n1x\n%end\n", -45, { 7, 1 }, 0, 0, {} },
        { "%data\n1 %\n%end\n", -45, { 8, 1 }, 0, 0, {} },
        { "%data\n1e+\n%end\n", -44, { 6, 3 }, 0, 0, {} },
        { "%data\n1 1e999\n%end\n", -49, { 8, 5 }, 0, 0, {} },
        { "%data", -43, { 5, 1 }, 0, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Header h(QString::fromUtf8(c.program));
        // The rest of the "%data" line has been checked by the source: the position is on its LF.
        qsizetype position = h.keyword.end();
        EXPECT_EQ(h.lines.checkDataArrayHeaderIndex(position, h.keyword), c.code);
        if (c.code != 0) {
            EXPECT_EQ(h.lines.fHeadErrRange(), c.range);
            EXPECT_EQ(h.lines.fDARows(), 0);
            continue;
        }
        EXPECT_EQ(h.lines.fDARows(), c.rows);
        EXPECT_EQ(h.lines.fDAColumns(), c.columns);
        EXPECT_EQ(h.lines.fExpHeaderDataArray(), c.numbers);
        EXPECT_TRUE(h.text[position] == u'\n' || h.text[position] == u'\u0004');
    }
}

TEST(EngineHeader, ExternalLines)
{
    struct Case {
        const char* program;
        int code;
        platform::Range range;
        const char* path;
        qint64 from;
    };
    const Case cases[] = {
        { "%external data.txt,3\ny=fread(1)", 0, {}, "data.txt", 3 },
        { "%external \"/my data/a b.txt\" 2 ! header lines", 0, {}, "/my data/a b.txt", 2 },
        { "%external ~/d.txt\n", 0, {}, "~/d.txt", 0 },
        { "%external a!b.txt ! comment", 0, {}, "a!b.txt", 0 },
        { "%external \"open path\n", 0, {}, "open path", 0 },
        { "%external d.txt -4\n", 0, {}, "d.txt", 0 },
        { "%external d.txt +0\t\n", 0, {}, "d.txt", 0 },
        { "%external d.txt 9223372036854775807\n", 0, {}, "d.txt", 9223372036854775807LL },
        { "%external d.txt,\n", -52, { 15, 1 }, "d.txt", 0 },
        { "%external d.txt,  ! c\n", -52, { 15, 1 }, "d.txt", 0 },
        { "%external d.txt x\n", -51, { 16, 1 }, "d.txt", 0 },
        { "%external d.txt 3x\n", -51, { 17, 1 }, "d.txt", 0 },
        { "%external d.txt 3 4\n", -51, { 18, 1 }, "d.txt", 0 },
        { "%external \"d.txt\"x\n", -51, { 17, 1 }, "d.txt", 0 },
        { "%external , d.txt\n", -51, { 10, 1 }, "", 0 },
        { "%external\n", -47, { 9, 1 }, "", 0 },
        { "%external  \n", -47, { 11, 1 }, "", 0 },
        { "%external ! only a comment\n", -47, { 10, 1 }, "", 0 },
        { "%external d.txt -\n", -44, { 16, 1 }, "d.txt", 0 },
        { "%external d.txt 99999999999999999999\n", -49, { 16, 20 }, "d.txt", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Header h(QString::fromUtf8(c.program));
        EXPECT_EQ(h.lines.checkExternalHeaderIndex(h.index), c.code);
        EXPECT_EQ(h.lines.fFreadSourcePath(), QString::fromUtf8(c.path));
        if (c.code != 0) {
            EXPECT_EQ(h.lines.fHeadErrRange(), c.range);
            continue;
        }
        EXPECT_EQ(h.lines.fFrom(), c.from);
        EXPECT_TRUE(h.text[h.index] == u'\n' || h.text[h.index] == u'\u0004');
    }
}

TEST(EngineHeader, RestOfLineCheck)
{
    struct Case {
        const char* text;
        qsizetype index;
        int code;
        qsizetype at;
    };
    // The position stands one past the character the check looks at first.
    const Case cases[] = {
        { "%end\ny", 5, 0, 4 },
        { "%end \t! any text\ny", 5, 0, 16 },
        { "%end x\n", 5, -43, 5 },
        { "%end", 5, 0, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Header h(QString::fromUtf8(c.text));
        qsizetype index = c.index;
        EXPECT_EQ(h.lines.checkOddCharIndex(index, -43), c.code);
        if (c.code == 0)
            EXPECT_EQ(index, c.at);
        else
            EXPECT_EQ(h.lines.fHeadErrRange(), (platform::Range { c.at, 1 }));
    }
}

TEST(EngineHeader, RandomLinesNeverReadPastTheText)
{
    const char* pieces[] = { "%end", "%data", "\n", " ", "\t", ",", "!", "\"", "1", "-", "+", ".", "e", "x",
        "1e999", "99999999999999999999", "%" };
    QRandomGenerator random(7);
    for (int round = 0; round < 3000; ++round) {
        QString program = round % 3 == 0 ? QStringLiteral("%format")
            : round % 3 == 1             ? QStringLiteral("%data")
                                         : QStringLiteral("%external");
        const int count = random.bounded(30);
        for (int i = 0; i < count; ++i)
            program += QLatin1StringView(pieces[random.bounded(int(std::size(pieces)))]);
        Header h(program);
        int code = 0;
        if (round % 3 == 0) {
            code = h.lines.checkFormatHeaderIndex(h.index);
        } else if (round % 3 == 1) {
            qsizetype position = h.keyword.end();
            code = h.lines.checkDataArrayHeaderIndex(position, h.keyword);
            h.index = position;
        } else {
            code = h.lines.checkExternalHeaderIndex(h.index);
        }
        if (code == 0) {
            ASSERT_LT(h.index, h.text.size());
            EXPECT_TRUE(h.text[h.index] == u'\n' || h.text[h.index] == u'\u0004') << program.toStdString();
        } else {
            EXPECT_LT(code, 0);
            EXPECT_LE(h.lines.fHeadErrRange().end(), h.text.size()) << program.toStdString();
        }
    }
}
