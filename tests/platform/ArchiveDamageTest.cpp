// Damaged, truncated, hostile and wrongly typed archives: each must be refused or read as
// defaults, never crash, hang or allocate without bound; plus the positional archive.
#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/PositionalArchiver.h"
#include "platform/archive/PositionalUnarchiver.h"
#include "platform/runtime/Progress.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// An object that links to one other object, decoding it while it is itself decoded.
struct Link : Codable {
    std::shared_ptr<Link> next;
    qint64 value = 0;
    Link() = default;
    explicit Link(KeyedUnarchiver& coder)
        : value(coder.decodeInt64ForKey("value"))
    {
        next = coder.decodeObjectOfClassForKey<Link>("next");
    }
    QString className() const override { return QStringLiteral("TestLink"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeInt64(value, "value");
        coder.encodeObject(next, "next");
    }
};

// An object whose decoder reads a deeply nested value that holds the next object.
struct Deep : Codable {
    QVariant value;
    explicit Deep(KeyedUnarchiver& coder)
        : value(coder.decodeVariantForKey("v"))
    {
    }
    QString className() const override { return QStringLiteral("TestDeep"); }
    void encodeWithCoder(KeyedArchiver&) const override { }
};

struct Registration {
    Registration()
    {
        KeyedUnarchiver::registerDecodable<Link>("TestLink");
        KeyedUnarchiver::registerDecodable<Deep>("TestDeep");
    }
};
const Registration registration;

const QCborValue Nil(QCborValue::Null);

QCborValue reference(qint64 index)
{
    return QCborValue(QCborTag(archive::ObjectReferenceTag), index);
}

QCborMap link(const QCborValue& next, const char* className = "TestLink")
{
    return QCborMap { { "$class", className }, { "value", 5 }, { "next", next } };
}

QByteArray keyedBytes(const QCborValue& objects, const QCborValue& top,
    const QCborValue& name = "ploria.keyed", const QCborValue& version = 1)
{
    QCborMap root { { "$archive", name }, { "$version", version }, { "$objects", objects }, { "$top", top } };
    return QCborValue(QCborTag(archive::SelfDescribeTag), root).toCbor();
}

// One array of `count` one-byte elements.
QByteArray flatArray(qint64 count, char element)
{
    QByteArray bytes("\xd9\xd9\xf7\x9b");
    for (int i = 7; i >= 0; --i)
        bytes += char((quint64(count) >> (8 * i)) & 0xff);
    return bytes + QByteArray(count, element);
}

QByteArray nestedArrays(int depth)
{
    QByteArray bytes("\xd9\xd9\xf7");
    bytes += QByteArray(depth, char(0x81)); // arrays of one element
    bytes += char(0x00);
    return bytes;
}

// Reads every key of the current map in every way, following objects and nested maps,
// as a careless reader might.
void readEverything(KeyedUnarchiver& u, int depth = 0)
{
    for (const QString& key : u.allKeys()) {
        u.decodeInt32ForKey(key);
        u.decodeInt64ForKey(key);
        u.decodeDoubleForKey(key);
        u.decodeBoolForKey(key);
        u.decodeStringForKey(key);
        u.decodeDataForKey(key);
        u.decodeRangeForKey(key);
        u.decodeDateForKey(key);
        u.decodeVariantForKey(key);
        u.decodeObjectForKey(key);
        u.decodeObjectsForKey(key);
        u.decodeValueForKey(key);
        if (depth < 8)
            u.decodeNested(key, [&](KeyedUnarchiver& inner) { readEverything(inner, depth + 1); });
    }
}

QByteArray validArchive()
{
    auto tail = std::make_shared<Link>();
    tail->value = 2;
    auto head = std::make_shared<Link>();
    head->next = tail;
    KeyedArchiver archiver;
    archiver.encodeObject(head, "head");
    archiver.encodeConditionalObject(tail, "tail");
    archiver.encodeString("text", "text");
    archiver.encodeRange({ 1, 2 }, "range");
    archiver.encodeDictionary({ { "k", QVariantList { 1, 2.5, "x" } } }, "dict");
    archiver.encodeNested("nested", [](KeyedArchiver& c) { c.encodeDouble(1.5, "d"); });
    return archiver.encodedData();
}

} // namespace

TEST(ArchiveDamage, RefusedArchivesReadEveryKeyAsDefault)
{
    QByteArray hugeString("\xd9\xd9\xf7\xa1\x64$top\x7b", 11);
    hugeString += QByteArray("\x3f\xff\xff\xff\xff\xff\xff\xff", 8);
    QByteArray hugeArray("\xd9\xd9\xf7\x9b\x10\x00\x00\x00\x00\x00\x00\x00\x00", 13);
    QByteArray hugeMap("\xd9\xd9\xf7\xbb\x10\x00\x00\x00\x00\x00\x00\x00\x00", 13);
    QByteArray chunkedText("\xd9\xd9\xf7\x7f\x61\x61\xff", 7);
    QByteArray badUtf8("\xd9\xd9\xf7\x62\xc3\x28", 6);
    QByteArray reservedByte("\xd9\xd9\xf7\x1c", 4);
    QByteArray trailing = validArchive() + char(0x00);
    const QCborValue emptyTable = QCborArray();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "empty", {} },
        { "plain text", "hello, world" },
        { "magic only", "\xd9\xd9\xf7" },
        { "string longer than the data", hugeString },
        { "array count beyond the data", hugeArray },
        { "map count beyond the data", hugeMap },
        { "chunked text", chunkedText },
        { "invalid UTF-8", badUtf8 },
        { "reserved initial byte", reservedByte },
        { "data after the archive", trailing },
        { "nested too deeply", nestedArrays(archive::MaxNestingDepth + 2) },
        { "root is an array", QCborValue(QCborTag(archive::SelfDescribeTag), QCborArray { 1 }).toCbor() },
        { "no self-describe tag", QCborValue(QCborMap { { "$archive", "ploria.keyed" } }).toCbor() },
        { "other format name", keyedBytes(emptyTable, QCborMap(), "ploria.positional") },
        { "later format version", keyedBytes(emptyTable, QCborMap(), "ploria.keyed", 2) },
        { "version is text", keyedBytes(emptyTable, QCborMap(), "ploria.keyed", "1") },
        { "table is a map", keyedBytes(QCborMap(), QCborMap()) },
        { "top is an array", keyedBytes(emptyTable, QCborArray()) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedUnarchiver u(c.bytes);
        EXPECT_FALSE(u.isValid());
        EXPECT_FALSE(u.errorString().isEmpty());
        EXPECT_FALSE(u.containsValueForKey("$top"));
        EXPECT_EQ(u.decodeObjectForKey("head"), nullptr);
        EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(c.bytes), nullptr);
        PositionalUnarchiver p(c.bytes);
        EXPECT_FALSE(p.isValid());
        EXPECT_EQ(p.decodeInt32(), 0);
    }
    EXPECT_TRUE(KeyedUnarchiver(nestedArrays(archive::MaxNestingDepth - 1)).errorString().contains("keyed"))
        << "nesting within the bound parses (and is then refused only for not being a keyed archive)";
}

TEST(ArchiveDamage, FloodsOfItemsAndContainersAreRefused)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        { "too many items", flatArray(archive::MaxItems + 1, 0), "too many items" },
        { "too many containers", flatArray(archive::MaxContainers + 1, char(0x80)),
            "too many arrays and maps" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedUnarchiver u(c.bytes);
        EXPECT_FALSE(u.isValid());
        EXPECT_EQ(u.errorString(), c.reason);
    }
}

TEST(ArchiveDamage, EveryTruncationAndByteFlipEndsCleanly)
{
    const QByteArray bytes = validArchive();
    ASSERT_TRUE(KeyedUnarchiver(bytes).isValid());
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        KeyedUnarchiver u(bytes.left(length));
        EXPECT_FALSE(u.isValid()) << "truncated at " << length;
        readEverything(u);
    }
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        for (char flip : { char(0x01), char(0x20), char(0x80), char(0xff) }) {
            QByteArray damaged = bytes;
            damaged[at] = char(damaged[at] ^ flip);
            KeyedUnarchiver u(damaged);
            readEverything(u);
        }
    }
}

TEST(ArchiveDamage, BadObjectsReadAsNullAndAreReported)
{
    struct Case {
        const char* what;
        QCborArray objects;
        QCborValue head;
        bool expectFailure;
    };
    const Case cases[] = {
        { "index past the table", QCborArray { link(Nil) }, reference(1), true },
        { "negative index", QCborArray { link(Nil) }, reference(-1), true },
        { "huge index", QCborArray { link(Nil) }, reference(std::numeric_limits<qint64>::max()), true },
        { "index is text", QCborArray { link(Nil) }, QCborValue(QCborTag(archive::ObjectReferenceTag), "0"),
            true },
        { "entry is a number", QCborArray { 7 }, reference(0), true },
        { "no class name", QCborArray { QCborMap { { "value", 1 } } }, reference(0), true },
        { "class name is a number", QCborArray { QCborMap { { "$class", 3 } } }, reference(0), true },
        { "class without a decoder", QCborArray { link(Nil, "Unknown") }, reference(0), true },
        { "conditional entry never archived", QCborArray { Nil }, reference(0), false },
        { "plain integer in place of a reference", QCborArray { link(Nil) }, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedUnarchiver u(keyedBytes(c.objects, QCborMap { { "head", c.head } }));
        ASSERT_TRUE(u.isValid());
        EXPECT_EQ(u.decodeObjectForKey("head"), nullptr);
        EXPECT_EQ(u.hasDecodingFailures(), c.expectFailure);
    }
}

TEST(ArchiveDamage, CyclesEndWithNullAndKeepWhatWasDecoded)
{
    // 0 -> 0, and 1 -> 2 -> 1.
    const QCborArray objects { link(reference(0)), link(reference(2)), link(reference(1)) };
    KeyedUnarchiver u(keyedBytes(objects, QCborMap { { "self", reference(0) }, { "pair", reference(1) } }));
    auto self = u.decodeObjectOfClassForKey<Link>("self");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->next, nullptr);
    auto pair = u.decodeObjectOfClassForKey<Link>("pair");
    ASSERT_TRUE(pair && pair->next);
    EXPECT_EQ(pair->next->next, nullptr);
    EXPECT_TRUE(u.hasDecodingFailures());
    EXPECT_EQ(u.decodeObjectForKey("self"), self) << "decoded once, then shared";
}

TEST(ArchiveDamage, ObjectChainsDecodeUpToTheDepthBound)
{
    for (int length : { archive::MaxObjectDepth, archive::MaxObjectDepth + 50 }) {
        SCOPED_TRACE(length);
        QCborArray objects;
        for (int i = 0; i < length; ++i)
            objects.append(link(i + 1 < length ? reference(i + 1) : Nil));
        KeyedUnarchiver u(keyedBytes(objects, QCborMap { { "head", reference(0) } }));
        int decoded = 0;
        for (auto node = u.decodeObjectOfClassForKey<Link>("head"); node; node = node->next)
            ++decoded;
        EXPECT_EQ(decoded, std::min(length, archive::MaxObjectDepth));
        EXPECT_EQ(u.hasDecodingFailures(), length > archive::MaxObjectDepth);
    }
}

TEST(ArchiveDamage, ObjectsInsideDeepValuesShareOneNestingBound)
{
    // Each object holds the next one 55 arrays deep: objects and values nest together.
    const int length = archive::MaxObjectDepth - 1;
    QCborArray objects;
    for (int i = 0; i < length; ++i) {
        QCborValue v = i + 1 < length ? reference(i + 1) : Nil;
        for (int d = 0; d < 55; ++d)
            v = QCborArray { v };
        objects.append(QCborMap { { "$class", "TestDeep" }, { "v", v } });
    }
    KeyedUnarchiver u(keyedBytes(objects, QCborMap { { "head", reference(0) } }));
    ASSERT_TRUE(u.isValid());
    int decoded = 0;
    for (auto node = u.decodeObjectOfClassForKey<Deep>("head"); node; ++decoded) {
        QVariant v = node->value;
        while (v.metaType() == QMetaType::fromType<QVariantList>() && !v.toList().isEmpty())
            v = v.toList().first();
        node = std::dynamic_pointer_cast<Deep>(v.value<CodablePtr>());
    }
    EXPECT_GT(decoded, 2);
    EXPECT_LE(decoded * 56, archive::MaxDecodeNesting + 56);
    EXPECT_TRUE(u.hasDecodingFailures());
}

// Answers what it is told, and keeps the fractions it was shown.
struct RecordingMonitor : ProgressMonitor {
    bool goOn = true;
    std::vector<double> fractions;
    bool progress(double fraction) override
    {
        fractions.push_back(fraction);
        return goOn;
    }
};

TEST(ArchiveDamage, LargeArchivesReportProgressAndStopWhenCancelled)
{
    // 300,000 items to parse, then 1,000 objects to decode.
    QCborArray table;
    QCborArray heads;
    for (int i = 0; i < 1000; ++i) {
        table.append(link(Nil));
        heads.append(reference(i));
    }
    QCborArray filler;
    for (int i = 0; i < 300000; ++i)
        filler.append(i % 100);
    const QByteArray bytes = keyedBytes(table, QCborMap { { "heads", heads }, { "filler", filler } });

    RecordingMonitor watching;
    {
        const ProgressScope scope(&watching);
        KeyedUnarchiver coder(bytes);
        ASSERT_TRUE(coder.isValid());
        EXPECT_EQ(coder.decodeObjectsForKey("heads").size(), 1000u);
        EXPECT_FALSE(coder.hasDecodingFailures());
    }
    ASSERT_GT(watching.fractions.size(), 4u);
    EXPECT_TRUE(std::is_sorted(watching.fractions.begin(), watching.fractions.end()));
    EXPECT_GE(watching.fractions.front(), 0.0);
    EXPECT_LE(watching.fractions.back(), 1.0);

    RecordingMonitor stopping;
    stopping.goOn = false;
    const ProgressScope scope(&stopping);
    KeyedUnarchiver cancelled(bytes);
    EXPECT_FALSE(cancelled.isValid());
    EXPECT_EQ(cancelled.errorString(), QStringLiteral("cancelled"));
    EXPECT_EQ(stopping.fractions.size(), 1u) << "asked once, then stopped";
}

TEST(PositionalArchive, ValuesRoundTripInOrderThenReadAsDefaults)
{
    PositionalUnarchiver::registerDecoder("TestFont", [](PositionalUnarchiver& p) -> CodablePtr {
        auto link = std::make_shared<Link>();
        link->value = p.decodeInt64();
        return link;
    });
    PositionalArchiver archiver;
    archiver.encodeString("expression");
    archiver.encodeObject("TestFont", [](PositionalArchiver& a) {
        a.encodeInt64(11);
        a.encodeString("ignored by the decoder");
    });
    archiver.encodeInt32(-7);
    archiver.encodeChar(1);
    archiver.encodeDouble(2.5);
    archiver.encodeBool(true);
    archiver.encodeData(QByteArray("\xff", 1));
    archiver.encodeString(QString());
    archiver.encodeNested([](PositionalArchiver& a) {
        a.encodeInt32(1);
        a.encodeInt32(2);
    });
    archiver.encodeObject("Unregistered", [](PositionalArchiver&) {});
    archiver.encodeInt32(99);

    PositionalUnarchiver p(archiver.encodedData());
    ASSERT_TRUE(p.isValid()) << p.errorString().toStdString();
    EXPECT_EQ(p.decodeString(), "expression");
    auto font = std::dynamic_pointer_cast<Link>(p.decodeObject());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->value, 11);
    EXPECT_EQ(p.decodeInt32(), -7) << "an object's unread values are skipped";
    EXPECT_EQ(p.decodeChar(), 1);
    EXPECT_EQ(p.decodeDouble(), 2.5);
    EXPECT_TRUE(p.decodeBool());
    EXPECT_EQ(p.decodeData(), QByteArray("\xff", 1));
    EXPECT_TRUE(p.decodeString().isNull());
    int first = 0;
    EXPECT_TRUE(p.decodeNested([&](PositionalUnarchiver& inner) { first = inner.decodeInt32(); }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(p.decodeObject(), nullptr);
    EXPECT_TRUE(p.hasDecodingFailures());
    EXPECT_EQ(p.remainingCount(), 1);
    EXPECT_TRUE(p.decodeString().isNull()) << "a mistyped value reads as the default and is consumed";
    EXPECT_TRUE(p.atEnd());
    EXPECT_EQ(p.decodeInt32(), 0);
    EXPECT_EQ(p.decodeDouble(), 0.0);
    EXPECT_EQ(p.decodeObject(), nullptr);
    EXPECT_FALSE(p.decodeNested([](PositionalUnarchiver&) { FAIL(); }));

    const QByteArray bytes = archiver.encodedData();
    for (qsizetype length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(PositionalUnarchiver(bytes.left(length)).isValid()) << "truncated at " << length;
    EXPECT_FALSE(PositionalUnarchiver(validArchive()).isValid()) << "a keyed archive is not positional";
}
