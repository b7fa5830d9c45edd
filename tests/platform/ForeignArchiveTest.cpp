// The readers of outside archive kinds against hostile shapes: binary property lists whose
// objects and references are shared or overlap (checked in time linear in the file, and
// exactly as a plain check of every container would), and rewrites whose shared values or
// empty structures would expand a few bytes into gigabytes.
#include "platform/archive/foreign/BinaryPropertyList.h"
#include "platform/archive/foreign/KeyedArchiveImport.h"
#include "platform/archive/foreign/TypedStreamImport.h"

#include "TestSupport.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <random>

using platform::foreign::BinaryPropertyList;
using platform::foreign::KeyedArchiveImport;
using platform::foreign::TypedStreamImport;

namespace {

// A file under tests/fixtures/.
QByteArray fixture(const QString& name)
{
    QFile file(testsupport::fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A list of `body` (the bytes after the header), an offset table of `offsets` (from the
// file's start) in 4 bytes each, and a trailer naming `refSize` and `count` objects.
QByteArray propertyList(
    const QByteArray& body, const std::vector<quint32>& offsets, int refSize, quint64 count)
{
    QByteArray bytes("bplist00");
    bytes += body;
    const quint64 table = quint64(bytes.size());
    for (quint32 offset : offsets) {
        char word[4];
        qToBigEndian(offset, word);
        bytes.append(word, 4);
    }
    char trailer[32] = {};
    trailer[6] = 4;
    trailer[7] = char(refSize);
    qToBigEndian<quint64>(count, trailer + 8);
    qToBigEndian<quint64>(0, trailer + 16);
    qToBigEndian<quint64>(table, trailer + 24);
    bytes.append(trailer, 32);
    return bytes;
}

TEST(BinaryPropertyListCheck, OverlappingContainersAgreeWithAPlainCheckOfEveryReference)
{
    // Random bodies of small arrays and dictionaries whose references overlap one another's
    // markers, with objects named at random offsets: the list is accepted exactly when a
    // plain check of every reference of every container finds none past the table.
    std::mt19937 random(20261219);
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        const int refSize = round % 2 == 0 ? 1 : 2;
        const quint64 count = refSize == 1 ? 150 + random() % 80 : 300 + random() % 4000;
        QByteArray body;
        const int length = 8 + int(random() % 32);
        const quint64 distinct = 1 + random() % 12;
        for (int i = 0; i < length; ++i) {
            static const quint8 kinds[] = { 0x00, 0x00, 0x00, 0x05, 0x10, 0x9b, 0xa1, 0xa2, 0xa3, 0xd1 };
            body.append(char(kinds[random() % std::size(kinds)]));
        }
        // Markers fit the body; a container must also fit the bytes left.
        const quint64 limit = 8 + quint64(body.size());
        std::vector<quint32> offsets;
        bool plainCheck = true;
        for (quint64 i = 0; i < count; ++i) {
            if (i >= distinct) {
                // Most objects share the first ones' offsets, whose check is done.
                offsets.push_back(offsets[random() % distinct]);
                continue;
            }
            quint32 at = 0;
            quint8 marker = 0x05;
            while (marker != 0x00 && (marker >> 4) != 0xa && (marker >> 4) != 0xd) {
                at = quint32(8 + random() % body.size());
                marker = quint8(body.at(at - 8));
            }
            offsets.push_back(at);
            if (marker == 0x00)
                continue;
            const quint64 refs = quint64(marker & 0x0f) * ((marker >> 4) == 0xd ? 2 : 1);
            if (at + 1 + refs * quint64(refSize) > limit) {
                plainCheck = false; // refused as too long rather than for a reference
                continue;
            }
            for (quint64 r = 0; r < refs; ++r) {
                quint64 ref = 0;
                for (int b = 0; b < refSize; ++b)
                    ref = (ref << 8) | quint8(body.at(qsizetype(at - 8 + 1 + r * refSize + b)));
                if (ref >= count)
                    plainCheck = false;
            }
        }
        BinaryPropertyList list;
        const bool parsed = list.parse(propertyList(body, offsets, refSize, count));
        ASSERT_EQ(parsed, plainCheck) << "round " << round << ": " << list.errorString().toStdString();
        (parsed ? accepted : refused) += 1;
    }
    // Both outcomes occur often enough to mean something.
    EXPECT_GT(accepted, 300);
    EXPECT_GT(refused, 300);
}

TEST(BinaryPropertyListCheck, SharedAndNestedReferencesAreCheckedOnce)
{
    // Every offset names one array of 16,384 references (the stored file), or each
    // offset names another array overlapping all the others: a check per offset, or per
    // container, reads billions of references.
    BinaryPropertyList shared;
    ASSERT_TRUE(shared.parse(fixture(QStringLiteral("tallyrun/sibling-shared-offsets-98k.plist"))))
        << shared.errorString().toStdString();
    EXPECT_EQ(shared.children(0).size(), 16384u);

    // 65,536 arrays of 2-byte references, each starting inside the one before and
    // reaching to the end of the file; with as many objects, every 2-byte reference is
    // valid.
    const int nested = 65536;
    const int filler = 1 << 20;
    QByteArray body;
    for (int i = 0; i < nested; ++i) {
        const quint32 references = quint32((6 * (nested - i - 1) + filler) / 2);
        body.append(char(0xaf));
        body.append(char(0x12));
        char length[4];
        qToBigEndian(references, length);
        body.append(length, 4);
    }
    body.append(QByteArray(filler, '\0'));
    std::vector<quint32> offsets;
    for (int i = 0; i < nested; ++i)
        offsets.push_back(quint32(8 + 6 * i));
    BinaryPropertyList list;
    ASSERT_TRUE(list.parse(propertyList(body, offsets, 2, quint64(nested))))
        << list.errorString().toStdString();
    EXPECT_EQ(list.children(0).size(), size_t(6 * (nested - 1) + filler) / 2);
    EXPECT_EQ(list.children(nested - 1).size(), size_t(filler) / 2);
}

TEST(ForeignArchiveRewrite, SharedValuesAndEmptyStructuresStopAtTheBudget)
{
    // A few hundred bytes whose shared arrays, or arrays of empty structures, stand for
    // tens of megabytes to gigabytes of values: refused, not written out.
    const QHash<QString, QString> names;
    struct Case {
        const char* file;
        bool keyed;
    };
    for (const Case& c :
        { Case { "../fuzz/corpus/tallyrun_keyed/sibling-shared-values-281b.plist", true },
            Case { "../fuzz/corpus/tallyrun_keyed/sibling-shared-values-313b.plist", true },
            Case { "../fuzz/corpus/tallyrun_positional/sibling-typed-empty-structs-141b.typedstream", false },
            Case { "../fuzz/corpus/tallyrun_positional/sibling-typed-empty-structs-146b.typedstream",
                false } }) {
        const QByteArray bytes = fixture(QLatin1String(c.file));
        QString error;
        const QByteArray out = c.keyed
            ? KeyedArchiveImport::keyedArchiveFromPropertyList(bytes, names, &error)
            : TypedStreamImport::positionalArchiveFromTypedStream(bytes, names, &error);
        EXPECT_TRUE(out.isEmpty()) << c.file << ": " << out.size() << " bytes";
        EXPECT_EQ(error, QStringLiteral("shared values expand too far")) << c.file;
    }
}

} // namespace
