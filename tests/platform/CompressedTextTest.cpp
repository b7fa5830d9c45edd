// The compressed form of long texts: written in place byte for byte as its value form,
// read back whole however the text is cut into pieces, older pieces read, damage refused.
#include "platform/archive/CompressedText.h"
#include "platform/archive/ArchiveFormat.h"

#include <QCborArray>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace platform;

TEST(CompressedText, WrittenInPlaceAsItsValueAndReadBackWhole)
{
    QString numbers;
    for (int i = 0; numbers.size() < 3 * 1024 * 1024; ++i)
        numbers += QString::number(i * 0.001, 'f', 6) + u'\t' + QString::number(i % 977) + u'\n';
    // Pairs of UTF-16 units only, an odd number of them a piece: a cut between equal
    // halves of the units would split a character in two.
    const QString pairs = QStringLiteral("\U0001F600").repeated(1024 * 1024 + 1);
    const QString mixed = QStringLiteral("é€\U0001F600x").repeated(500000);
    const struct {
        const char* name;
        QString text;
    } cases[] = { { "short", QStringLiteral("1 2\n3 4\n") }, { "ASCII of several pieces", numbers },
        { "characters beyond the first plane", pairs }, { "mixed widths", mixed } };
    for (const auto& c : cases) {
        QByteArray bytes;
        appendCompressedText(bytes, c.text);
        const QCborValue value = compressedText(c.text);
        EXPECT_EQ(bytes, value.toCbor()) << c.name;
        const QCborValue read = QCborValue::fromCbor(bytes);
        ASSERT_TRUE(read.isArray()) << c.name;
        EXPECT_EQ(textFromCompressed(read), c.text) << c.name;
    }
}

TEST(CompressedText, OlderPiecesAndDamageAreReadAsBefore)
{
    // Older documents hold zlib's pieces, cut anywhere in the UTF-8, even inside a character.
    const QString text = QStringLiteral("x\t1.5 €\n").repeated(40000);
    const QByteArray utf8 = text.toUtf8();
    const qsizetype cut = utf8.indexOf("\xe2\x82\xac") + 1;
    const QByteArray first = qCompress(utf8.left(cut), 1), second = qCompress(utf8.mid(cut), 9);
    const auto read = [](const QCborArray& pieces) {
        const std::optional<QString> fromValue = textFromCompressed(QCborValue(pieces));
        archive::Document parsed;
        EXPECT_TRUE(parsed.parse(QCborValue(pieces).toCbor(), nullptr));
        EXPECT_EQ(textFromCompressed(parsed, 0), fromValue) << "both readers agree";
        return fromValue;
    };
    EXPECT_EQ(read({ first, second }), text);
    EXPECT_EQ(read({ first, QByteArray(4, '\0'), second }), text) << "an empty piece";

    QByteArray longer = second;
    qToBigEndian<quint32>(quint32(utf8.size() - cut + 1), longer.data());
    QByteArray flipped = second;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    const struct {
        const char* name;
        QCborArray pieces;
    } damaged[] = { { "cut short", { first, second.left(second.size() - 9) } },
        { "announcing more than it holds", { first, longer } }, { "changed inside", { first, flipped } },
        { "no length", { first, QByteArray("ab") } }, { "not bytes", { first, QStringLiteral("text") } },
        { "a lone half of a character", { qCompress(utf8.left(cut), 1) } } };
    for (const auto& c : damaged)
        EXPECT_EQ(read(c.pieces), std::nullopt) << c.name;
}
