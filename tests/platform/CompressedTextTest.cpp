// The compressed form of long texts: written in place byte for byte as its value form,
// and read back whole however the text is cut into pieces.
#include "platform/archive/CompressedText.h"

#include <QCborArray>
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
