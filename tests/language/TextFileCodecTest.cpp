// Data-file texts: decoding by encoding number and by detection, strict encoding, and the
// RTF writer and reader with damaged and deeply nested input.
#include "language/fread/EVTextFileReader.h"
#include "language/fread/EVTextFileWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <unicode/ucnv.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

const QString kJapanese = QStringLiteral("\u65e5\u672c\u8a9e 1 2\n\u30c7\u30fc\u30bf 3 4\n");
const QString kAccents = QStringLiteral("caf\u00e9 1\nna\u00efve 2\n");

TEST(TextFileCodec, EncodingTable)
{
    struct Case {
        const char* what;
        QString text;
        qint64 encoding;
        bool detectable;
    };
    const Case cases[] = {
        { "UTF-8", kJapanese, 4, true },
        { "Shift_JIS", kJapanese, 8, true },
        { "EUC-JP", kJapanese, 3, true },
        { "UTF-16 with its mark", kJapanese, 10, true },
        { "Mac Roman", kAccents, 30, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> bytes = EVEncodeText(c.text, c.encoding);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(EVDecodeText(*bytes, c.encoding), c.text);
        if (c.detectable) {
            EXPECT_EQ(EVDecodeText(*bytes, 0), c.text);
        }
    }
    // A UTF-8 byte-order mark is dropped and decides detection.
    EXPECT_EQ(EVDecodeText(QByteArray("\xEF\xBB\xBF") + kAccents.toUtf8(), 0), kAccents);
    // Mac Roman bytes that are not UTF-8 decode strictly by their number only.
    EXPECT_TRUE(EVDecodeText(*EVEncodeText(kAccents, 30), 4).isNull());
}

// Plain ASCII skips the converters where they would give it back unchanged; every other
// set still converts it, as escape sequences and wide units are ASCII bytes too.
TEST(TextFileCodec, AsciiBytesReadAsEachConverterReadsThem)
{
    QByteArray ascii;
    for (int b = 0; b < 128; ++b)
        ascii.append(char(b));
    const std::int64_t numbers[] = { 0, 1, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 21, 30, 0x90000100LL,
        0x94000100LL, 0x8c000100LL, 0x98000100LL, 0x9c000100LL };
    for (const std::int64_t encoding : numbers) {
        SCOPED_TRACE(encoding);
        const char* name = encoding == 0 ? "UTF-8" : EVConverterNameForEncoding(encoding);
        ASSERT_NE(name, nullptr);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        std::vector<UChar> units(512);
        const int32_t n = ucnv_toUChars(converter, units.data(), int32_t(units.size()), ascii.constData(),
            int32_t(ascii.size()), &status);
        ucnv_close(converter);
        QString expected;
        if (U_SUCCESS(status))
            expected = QString(reinterpret_cast<const QChar*>(units.data()), n);
        if (expected.startsWith(QChar(0xFEFF)))
            expected.remove(0, 1);
        EXPECT_EQ(EVDecodeText(ascii, encoding), expected);
    }
    const std::optional<QByteArray> jis = EVEncodeText(kJapanese, 21);
    ASSERT_TRUE(jis.has_value());
    EXPECT_EQ(EVDecodeText(*jis, 21), kJapanese);
    EXPECT_EQ(EVDecodeText(QByteArray("\0001\0002", 4), 0x90000100LL), QStringLiteral("12"));
    EXPECT_EQ(EVDecodeText(QByteArray("1 2\n"), 0), QStringLiteral("1 2\n"));
    EXPECT_FALSE(EVDecodeText(QByteArray(), 0).isNull());
    EXPECT_FALSE(EVDecodeText(QByteArray(), 4).isNull());
}

// Long files are read straight into their text in pieces when they are ASCII; any other
// file, or one in an encoding that does not read ASCII as itself, is read whole and
// converted, with the same text or the same refusal as before.
TEST(TextFileCodec, TextFilesReadAsTheirBytesDecode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray rows;
    for (int k = 0; rows.size() < (qsizetype(5) << 20); ++k)
        rows += QByteArray::number(k) + "\t" + QByteArray::number(k * 0.25) + "\r\n";
    const std::optional<QByteArray> japanese = EVEncodeText(kJapanese, 21);
    ASSERT_TRUE(japanese.has_value());
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 encoding;
    };
    const Case cases[] = {
        { "ASCII, detected", rows, 0 },
        { "ASCII as UTF-8", rows, 4 },
        { "ASCII as Latin-1", rows, 5 },
        { "an accent near the end", rows + kAccents.toUtf8() + rows.left(100), 0 },
        { "an accent at the start", kAccents.toUtf8() + rows, 4 },
        { "not UTF-8 in the middle", rows.left(3000000) + "\xFF" + rows, 4 },
        { "escapes of a Japanese set", rows + *japanese, 21 },
        { "wide units", *EVEncodeText(QString::fromLatin1(rows.left(3000000)), 0x90000100LL), 0x90000100LL },
        { "short", QByteArray("1 2\n"), 4 },
        { "empty", QByteArray(), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QStringLiteral("data.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        QString text;
        ASSERT_TRUE(EVReadTextFile(path, c.encoding, text));
        const QString expected = EVDecodeText(c.bytes, c.encoding);
        EXPECT_EQ(text.isNull(), expected.isNull());
        EXPECT_TRUE(text == expected);
    }
    QString text;
    EXPECT_FALSE(EVReadTextFile(folder.filePath(QStringLiteral("missing.txt")), 0, text));
    EXPECT_FALSE(EVReadTextFile(folder.path(), 0, text));
}

TEST(TextFileCodec, EncodingRefusesWhatItCannotWrite)
{
    EXPECT_FALSE(EVEncodeText(kJapanese, 30).has_value());
    EXPECT_FALSE(EVEncodeText(QStringLiteral("\U0001F600"), 8).has_value());
    EXPECT_FALSE(EVEncodeText(kAccents, 123456).has_value());
    // Detection names no encoding for writing: UTF-8 is written.
    EXPECT_EQ(EVEncodeText(kJapanese, 0), kJapanese.toUtf8());
    EXPECT_EQ(EVEncodeText(QString(), 4), QByteArray());
}

TEST(TextFileCodec, RtfRoundTripAndDamagedInput)
{
    const QString text = QStringLiteral("{a}\\b\n\u00e9\u65e5\U0001F600\t1 2\n");
    EXPECT_EQ(EVPlainTextFromRtf(EVRtfFromPlainText(text)), text);
    EXPECT_EQ(EVPlainTextFromRtf(EVRtfFromPlainText(QString())), QString(""));

    const QByteArray whole = EVRtfFromPlainText(QStringLiteral("1 2\n3 4"));
    // Cut short anywhere inside its groups, the file is refused rather than half read.
    for (const qsizetype cut : { whole.size() - 3, whole.size() / 2, qsizetype(8) })
        EXPECT_TRUE(EVPlainTextFromRtf(whole.left(cut)).isNull()) << cut;
    EXPECT_TRUE(EVPlainTextFromRtf("{\\rtf1 abc\\'4").isNull());

    QByteArray deep("{\\rtf1 ");
    for (int i = 0; i < 100000; ++i)
        deep.append('{');
    EXPECT_TRUE(EVPlainTextFromRtf(deep).isNull());
    QByteArray nested("{\\rtf1 ");
    for (int i = 0; i < 50; ++i)
        nested.append("{x");
    for (int i = 0; i < 50; ++i)
        nested.append('}');
    nested.append('}');
    EXPECT_EQ(EVPlainTextFromRtf(nested), QString(50, u'x'));
}

} // namespace
