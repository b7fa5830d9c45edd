// The external data file: the line splitter, loading in several encodings and as RTF,
// damaged files, line normalisation, offered lines, the fread table with its segments and
// the short-read alert, and both archive forms.
#include "language/fread/EVFreadSource.h"
#include "language/engine/EVDataLineSplitter.h"
#include "language/fread/EVTextFileReader.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLScopedPrefs.h"
#include "platform/archive/PositionalArchiver.h"
#include "platform/archive/PositionalUnarchiver.h"
#include "TestSupport.h"

#include "platform/runtime/Alerts.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString fixture(const char* name)
{
    return testsupport::fixturePath(QStringLiteral("fread/") + QLatin1StringView(name));
}

// The fields of a split line as text: numbers as "n:<value>", texts as "s:<text>".
QStringList describe(const QVariantList& fields)
{
    QStringList out;
    for (const QVariant& f : fields)
        out << (f.typeId() == QMetaType::Double ? QStringLiteral("n:") + QString::number(f.toDouble())
                                                : QStringLiteral("s:") + f.toString());
    return out;
}

EVFreadSource sourceWithText(const QString& text, qint64 skip)
{
    EVFreadSource source;
    source.setStringOnView(text);
    source.setSkipStartLine(skip);
    source.doDisplayView();
    return source;
}

} // namespace

TEST(DataLineSplitter, FieldsCodesAndRanges)
{
    struct Case {
        const char* line;
        bool treatStr;
        int code;
        QStringList fields;
        platform::Range range;
    };
    const Case cases[] = {
        { "1 2x \"a b\",3", true, 0, { "n:1", "s:2x", "s:a b", "n:3" }, {} },
        { "1 2x \"a b\",3", false, -4, { "n:1", "n:2" }, { 3, 1 } },
        { "   \t ", false, 0, {}, {} },
        { ".5,-2e3\t+7", false, 0, { "n:0.5", "n:-2000", "n:7" }, {} },
        { "007", true, 0, { "s:007" }, {} },
        { "007", false, -4, { "n:0" }, { 1, 1 } },
        { "1 abc", false, -4, { "n:1" }, { 2, 1 } },
        { "1 1e", false, -2, { "n:1" }, { 2, 2 } },
        { "1e400 2", false, -19, {}, { 0, 5 } },
        { "1e400 2", true, 0, { "s:1e400", "n:2" }, {} },
        { "1,,2", true, 0, { "n:1", "s:,", "n:2" }, {} },
        { "\"open", true, 0, { "s:open" }, {} },
        { "\"a\"b", true, -4, { "s:a" }, { 3, 1 } },
        { "#break", true, 0, { "s:#break" }, {} },
        { "-", false, -2, {}, { 0, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QVariantList fields;
        platform::Range range { -1, -1 };
        EXPECT_EQ(EVSplitDataLine(QString::fromUtf8(c.line), fields, range, c.treatStr), c.code);
        EXPECT_EQ(describe(fields), c.fields);
        if (c.code != 0)
            EXPECT_EQ(range, c.range);
        else
            EXPECT_EQ(range, (platform::Range { -1, -1 }));
    }
}

TEST(FreadSource, LoadsFilesInSeveralEncodings)
{
    PLScopedPrefs prefs;
    struct Case {
        const char* file;
        int encoding;
        bool ok;
        qint64 type;
        qint64 skip;
        QStringList cells;
    };
    const Case cases[] = {
        { "utf8-crlf.txt", 4, true, 2, 1,
            { "n:1", "n:2", "s:été", "n:3", "n:4", "s:naïve", "n:5", "n:6", "s:Ωmega" } },
        { "utf8-crlf.txt", 0, true, 2, 1,
            { "n:1", "n:2", "s:été", "n:3", "n:4", "s:naïve", "n:5", "n:6", "s:Ωmega" } },
        { "latin1.txt", 5, true, 2, 1, { "n:1", "n:2", "s:café", "n:3", "n:4", "s:naïve" } },
        { "latin1.txt", 4, false, 2, 1, {} },
        { "utf16le-bom.txt", 10, true, 2, 0, { "n:1", "n:10", "n:2", "n:20", "n:3", "n:30" } },
        { "utf16le-bom.txt", 0, true, 2, 0, { "n:1", "n:10", "n:2", "n:20", "n:3", "n:30" } },
        { "invalid-utf8.txt", 4, false, 2, 0, {} },
        { "plain.rtf", 4, true, 0, 0,
            { "n:1", "n:2", "s:café", "n:3", "n:4", "s:Ωmega", "n:5", "n:6", "s:end" } },
        { "damaged.rtf", 4, false, 0, 0, {} },
        { "not-rtf.rtf", 4, false, 0, 0, {} },
        { "upper.TXT", 4, false, -1, 0, {} },
        { "no-such-file.txt", 4, false, -3, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " encoding " << c.encoding);
        prefs.model().setPrefsInt(c.encoding, PLSourceTypeOfEncoKey);
        EVFreadSource source;
        qint64 type = 99;
        EXPECT_EQ(source.setFreadDataFromExternal(fixture(c.file), c.skip, type), c.ok);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(source.isDefined(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(source.fileNameStr(), QString::fromUtf8(c.file));
        EXPECT_FALSE(source.stringOnView().contains(u'\r'));
        qint64 rows = 0;
        qint64 columns = 0;
        QList<platform::Range> segments;
        const QVariantList table = source.xYDataWithRowN(rows, columns, segments);
        EXPECT_EQ(describe(table), c.cells);
        EXPECT_EQ(rows * columns, table.size());
    }
}

TEST(FreadSource, BinaryFilesNeverCrash)
{
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    for (const int encoding : { 0, 4, 5, 10, static_cast<int>(0x94000100u) }) {
        prefs.model().setPrefsInt(encoding, PLSourceTypeOfEncoKey);
        EVFreadSource source;
        qint64 type = 0;
        if (source.setFreadDataFromExternal(fixture("binary.txt"), 0, type)) {
            qint64 rows = 0;
            qint64 columns = 0;
            QList<platform::Range> segments;
            const QVariantList table = source.xYDataWithRowN(rows, columns, segments);
            EXPECT_EQ(rows * columns, table.size());
        }
        EXPECT_EQ(type, 2);
    }
}

TEST(FreadSource, RelativeAndHomePathsAreResolved)
{
    EXPECT_EQ(EVFreadSource::resolvedPath(QStringLiteral("/a/../b.txt")), QStringLiteral("/a/../b.txt"));
    EXPECT_EQ(EVFreadSource::resolvedPath(QStringLiteral("~/d/./f.txt")),
        QDir::homePath() + QStringLiteral("/d/f.txt"));
    EXPECT_TRUE(EVFreadSource::resolvedPath(QStringLiteral("f.txt")).endsWith(QStringLiteral("/f.txt")));
    EXPECT_TRUE(QDir::isAbsolutePath(EVFreadSource::resolvedPath(QStringLiteral("f.txt"))));
}

TEST(FreadSource, NormalisesLineEnds)
{
    PLScopedPrefs prefs;
    EXPECT_EQ(EVFreadSource::returnProcessForStr(QStringLiteral("a\r\nb\rc\r\rd\r")),
        QStringLiteral("a\nb\nc\n\nd\n"));
}

TEST(FreadSource, OfferedLinesStopAtTheFirstEmptyLine)
{
    struct Case {
        const char* text;
        qint64 skip;
        qint64 rows;
        const char* rest;
    };
    const Case cases[] = {
        { "h1\nh2\nr1\n\nr2\n", 2, 1, "r1\n\nr2\n" },
        { "a\nb\nc", 0, 3, "a\nb\nc" },
        { "a\n  \nc\n", 0, 3, "a\n  \nc\n" },
        { "a\nb\n", 2, 0, "" },
        { "a\nb", 5, 0, "" },
        { "\na\n", 0, 0, "\na\n" },
        { "", 0, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const EVFreadSource source = sourceWithText(QString::fromUtf8(c.text), c.skip);
        EXPECT_EQ(source.rowN(), c.rows);
        EXPECT_EQ(source.modStrOnView(), QString::fromUtf8(c.rest));
    }
}

TEST(FreadSource, TableSegmentsAndShortReads)
{
    PLScopedPrefs prefs;
    struct Case {
        const char* text;
        bool treatStr;
        qint64 rows;
        qint64 columns;
        QList<platform::Range> segments;
        int alertsShown;
        QString alertText;
    };
    const Case cases[] = {
        { "1 2\n3 4\n#break\n5 6\n", true, 3, 2, { { 0, 2 }, { 2, 1 } }, 0, {} },
        { "1 2\n3 4\n#break\n5 6\n7\n8 9\n", true, 3, 2, { { 0, 2 }, { 2, 1 } }, 1,
            QStringLiteral("Only 4 lines") },
        { "1 2 3\n4 5 6 7\n", true, 2, 3, { { 0, 2 } }, 0, {} },
        { "#break\n1 2\n#break\n#break\n3 4\n", true, 2, 2, { { 0, 1 }, { 1, 1 } }, 0, {} },
        { "1 2\n#break\n3 4\n", false, 1, 2, { { 0, 1 } }, 1, QStringLiteral("Only 1 lines") },
        { "", true, 0, 0, {}, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prefs.model().setPrefsBool(c.treatStr, PLSourceStringsTreatmentKey);
        platform::ScopedScriptedAlerts alerts;
        const EVFreadSource source = sourceWithText(QString::fromUtf8(c.text), 0);
        qint64 rows = -1;
        qint64 columns = -1;
        QList<platform::Range> segments;
        const QVariantList table = source.xYDataWithRowN(rows, columns, segments);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(table.size(), rows * columns);
        EXPECT_EQ(segments, c.segments);
        ASSERT_EQ(static_cast<int>(alerts->shown().size()), c.alertsShown);
        if (c.alertsShown) {
            EXPECT_EQ(alerts->shown()[0].title, QStringLiteral("External data file"));
            EXPECT_TRUE(alerts->shown()[0].text.startsWith(c.alertText))
                << alerts->shown()[0].text.toStdString();
            EXPECT_EQ(alerts->shown()[0].buttons, QStringList { QStringLiteral("Ok") });
        }
    }
}

TEST(FreadSource, KeyedAndPositionalArchives)
{
    EVFreadSource original = sourceWithText(QStringLiteral("skip\n1 2\n3 4\n"), 1);
    original.setFileNameStr(QStringLiteral("data.txt"));
    original.setIsDefined(false); // the archived flag wins over the one set with the text

    platform::KeyedArchiver keyed;
    original.encodeWithCoder(keyed);
    platform::KeyedUnarchiver keyedReader(keyed.encodedData());
    ASSERT_TRUE(keyedReader.isValid());
    const EVFreadSource fromKeyed(keyedReader);

    platform::PositionalArchiver positional;
    positional.encodeString(original.stringOnView());
    positional.encodeString(original.modStrOnView());
    positional.encodeString(original.fileNameStr());
    positional.encodeInt32(1);
    positional.encodeInt32(2);
    positional.encodeChar(0);
    platform::PositionalUnarchiver positionalReader(positional.encodedData());
    ASSERT_TRUE(positionalReader.isValid());
    const EVFreadSource fromPositional(positionalReader);

    for (const EVFreadSource* decoded : { &fromKeyed, &fromPositional }) {
        EXPECT_EQ(decoded->stringOnView(), original.stringOnView());
        EXPECT_EQ(decoded->modStrOnView(), QStringLiteral("1 2\n3 4\n"));
        EXPECT_EQ(decoded->fileNameStr(), QStringLiteral("data.txt"));
        EXPECT_EQ(decoded->skipStartLine(), 1);
        EXPECT_EQ(decoded->rowN(), 2);
        EXPECT_FALSE(decoded->isDefined());
    }

    // Damaged counts: rows beyond the text's lines and a negative skip are brought back.
    platform::PositionalArchiver damaged;
    damaged.encodeString(QStringLiteral("1\n2\n"));
    damaged.encodeString(QStringLiteral("1\n2\n"));
    damaged.encodeValue(QCborValue(42));
    damaged.encodeInt32(-5);
    damaged.encodeInt32(2000000000);
    damaged.encodeChar(1);
    platform::PositionalUnarchiver damagedReader(damaged.encodedData());
    const EVFreadSource repaired(damagedReader);
    EXPECT_EQ(repaired.skipStartLine(), 0);
    EXPECT_EQ(repaired.rowN(), 2);
    EXPECT_TRUE(repaired.fileNameStr().isNull());

    platform::PositionalUnarchiver empty(QByteArray("garbage"));
    EXPECT_FALSE(empty.isValid());
}

TEST(FreadSource, RandomBytesNeverCrashTheReaders)
{
    // Pieces that the readers give a meaning to, joined at random with random bytes.
    const QByteArray pieces[] = { "{", "}", "\\", "\\'", "\\u", "-", "9", "\\bin", "\\uc", "\\*", "\\par",
        "\"", ",", " ", "\t", "\n", "\r", "#break", "1e", "e+", ".", "0", "\xff", "\xc3" };
    QRandomGenerator random(20261219);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = round % 2 ? QByteArray("{\\rtf1 ") : QByteArray();
        const int count = random.bounded(60);
        for (int i = 0; i < count; ++i) {
            if (random.bounded(3) == 0)
                bytes.append(char(random.bounded(256)));
            else
                bytes.append(pieces[random.bounded(int(std::size(pieces)))]);
        }
        const QString rtf = EVPlainTextFromRtf(bytes);
        const QString text = EVDecodeText(bytes, round % 3 == 0 ? 0 : 4);
        QVariantList fields;
        platform::Range range;
        EVSplitDataLine(QString::fromLatin1(bytes), fields, range, round % 2 == 0);
        EXPECT_LE(range.end(), bytes.size() + 1);
        EVFreadSource source;
        source.setStringOnView(QString::fromLatin1(bytes));
        source.setSkipStartLine(random.bounded(3));
        source.doDisplayView();
        platform::ScopedScriptedAlerts alerts;
        qint64 rows = 0;
        qint64 columns = 0;
        QList<platform::Range> segments;
        const QVariantList table = source.xYDataWithRowN(rows, columns, segments);
        EXPECT_EQ(table.size(), rows * columns);
        Q_UNUSED(rtf);
        Q_UNUSED(text);
    }
}
