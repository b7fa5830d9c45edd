// Round trips of the keyed archive: every value kind, shared and conditional references,
// nested maps for value codecs, and the defaults of missing and mistyped keys.
#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QCborArray>
#include <QCborMap>
#include <QColor>
#include <QRectF>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// A small archived object: a name, a number and links to other nodes.
struct Node : Codable {
    QString name;
    qint64 number = 0;
    std::shared_ptr<Node> next; // archived unconditionally
    std::shared_ptr<Node> weak; // archived conditionally
    std::vector<std::shared_ptr<Node>> children;

    Node() = default;
    explicit Node(QString n, qint64 v = 0)
        : name(std::move(n))
        , number(v)
    {
    }
    explicit Node(KeyedUnarchiver& coder)
        : name(coder.decodeStringForKey("name"))
        , number(coder.decodeInt64ForKey("number"))
    {
        next = coder.decodeObjectOfClassForKey<Node>("next");
        weak = coder.decodeObjectOfClassForKey<Node>("weak");
        children = coder.decodeObjectArrayOfClassForKey<Node>("children");
    }
    QString className() const override { return QStringLiteral("TestNode"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeString(name, "name");
        coder.encodeInt64(number, "number");
        coder.encodeObject(next, "next");
        coder.encodeConditionalObject(weak, "weak");
        coder.encodeObjectArray(children, "children");
    }
};

struct Registration {
    Registration() { KeyedUnarchiver::registerDecodable<Node>("TestNode"); }
};
const Registration registration;

// How a value codec for another helper's value types sits on top of the archive.
void encodeRect(KeyedArchiver& coder, const QString& key, const QRectF& r)
{
    coder.encodeValue(QCborArray { r.x(), r.y(), r.width(), r.height() }, key);
}
QRectF decodeRect(const KeyedUnarchiver& coder, const QString& key)
{
    const QCborArray a = coder.decodeValueForKey(key).toArray();
    if (a.size() != 4)
        return {};
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

// An object whose map is large: a quarter of a megabyte of numbers and a link onwards.
struct Blob : Codable {
    std::vector<double> numbers;
    std::shared_ptr<Node> node;

    Blob() = default;
    explicit Blob(KeyedUnarchiver& coder)
        : node(coder.decodeObjectOfClassForKey<Node>("node"))
    {
        const QList<double> decoded = coder.decodeDoublesForKey("numbers");
        numbers.assign(decoded.begin(), decoded.end());
    }
    QString className() const override { return QStringLiteral("TestBlob"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeObject(node, "node");
        coder.encodeDoubles(numbers, "numbers");
    }
};

struct BlobRegistration {
    BlobRegistration() { KeyedUnarchiver::registerDecodable<Blob>("TestBlob"); }
};
const BlobRegistration blobRegistration;

std::vector<double> numbersFrom(double seed, std::size_t count)
{
    std::vector<double> numbers(count);
    for (std::size_t i = 0; i < count; ++i)
        numbers[i] = seed + std::sin(double(i)) * 1e3;
    return numbers;
}

} // namespace

TEST(KeyedArchive, EveryValueKindRoundTrips)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1766000000123, Qt::UTC);
    const QVariantMap dict { { "int", 7 }, { "text", "é€" },
        { "list", QVariantList { 1.5, true, QVariant() } }, { "range", QVariant::fromValue(Range { 3, 4 }) },
        { "date", date } };

    KeyedArchiver archiver;
    archiver.encodeInt32(std::numeric_limits<qint32>::min(), "i32");
    archiver.encodeInt64(std::numeric_limits<qint64>::max(), "i64");
    archiver.encodeDouble(-0.1, "double");
    archiver.encodeDouble(std::numeric_limits<double>::infinity(), "inf");
    archiver.encodeBool(true, "bool");
    archiver.encodeString("a\u00e9\U0001F600", "text");
    archiver.encodeString(QString(""), "emptyText");
    archiver.encodeString(QString(), "nilText");
    archiver.encodeData(QByteArray("\0\1\2", 3), "data");
    archiver.encodeData(QByteArray(""), "emptyData");
    archiver.encodeRange(Range { 5, 12 }, "range");
    archiver.encodeDate(date, "date");
    archiver.encodeArray({ 1, "two", 3.0, QVariantList { false } }, "array");
    archiver.encodeDictionary(dict, "dict");
    encodeRect(archiver, "frame", QRectF(1, 2, 3.5, 4));
    archiver.encodeDoubles(
        QList<double> { 1.5, -0.0, 1e-300, std::numeric_limits<double>::infinity() }, "packed");
    archiver.encodeDoubles(std::vector<double> {}, "noNumbers");
    archiver.encodeNested("nested", [](KeyedArchiver& c) {
        c.encodeInt(9, "inner");
        c.encodeObject(std::make_shared<Node>("in nest"), "node");
    });
    const QByteArray bytes = archiver.encodedData();
    ASSERT_TRUE(bytes.startsWith("\xd9\xd9\xf7"));

    KeyedUnarchiver u(bytes);
    ASSERT_TRUE(u.isValid()) << u.errorString().toStdString();
    EXPECT_EQ(u.decodeInt32ForKey("i32"), std::numeric_limits<qint32>::min());
    EXPECT_EQ(u.decodeInt64ForKey("i64"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(u.decodeDoubleForKey("double"), -0.1);
    EXPECT_EQ(u.decodeDoubleForKey("inf"), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(u.decodeBoolForKey("bool"));
    EXPECT_EQ(u.decodeStringForKey("text"), QString("a\u00e9\U0001F600"));
    EXPECT_FALSE(u.decodeStringForKey("emptyText").isNull());
    EXPECT_TRUE(u.decodeStringForKey("nilText").isNull());
    EXPECT_TRUE(u.containsValueForKey("nilText"));
    EXPECT_EQ(u.decodeDataForKey("data"), QByteArray("\0\1\2", 3));
    EXPECT_FALSE(u.decodeDataForKey("emptyData").isNull());
    EXPECT_EQ(u.decodeRangeForKey("range"), (Range { 5, 12 }));
    EXPECT_EQ(u.decodeDateForKey("date"), date);
    EXPECT_EQ(u.decodeArrayForKey("array"), (QVariantList { 1, "two", 3.0, QVariantList { false } }));
    const QVariantMap back = u.decodeDictionaryForKey("dict");
    EXPECT_EQ(back.value("int"), 7);
    EXPECT_EQ(back.value("text"), "é€");
    EXPECT_EQ(back.value("list"), (QVariantList { 1.5, true, QVariant() }));
    EXPECT_EQ(back.value("range").value<Range>(), (Range { 3, 4 }));
    EXPECT_EQ(back.value("date").toDateTime(), date);
    EXPECT_EQ(decodeRect(u, "frame"), QRectF(1, 2, 3.5, 4));
    const QList<double> packed = u.decodeDoublesForKey("packed");
    ASSERT_EQ(packed.size(), 4);
    EXPECT_EQ(packed[0], 1.5);
    EXPECT_TRUE(std::signbit(packed[1]));
    EXPECT_EQ(packed[2], 1e-300);
    EXPECT_EQ(packed[3], std::numeric_limits<double>::infinity());
    EXPECT_EQ(u.decodeArrayForKey("packed").value(2), 1e-300) << "packed numbers also read as an array";
    EXPECT_TRUE(u.containsValueForKey("noNumbers"));
    EXPECT_TRUE(u.decodeDoublesForKey("noNumbers").isEmpty());
    EXPECT_EQ(u.decodeDoublesForKey("array"), (QList<double> { 1, 0, 3, 0 }))
        << "a plain array reads too, non-numbers as 0";
    bool ran = false;
    EXPECT_TRUE(u.decodeNested("nested", [&](KeyedUnarchiver& c) {
        ran = true;
        EXPECT_EQ(c.decodeIntForKey("inner"), 9);
        auto node = c.decodeObjectOfClassForKey<Node>("node");
        ASSERT_TRUE(node);
        EXPECT_EQ(node->name, "in nest");
    }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(u.hasDecodingFailures());
    EXPECT_EQ(u.allKeys().first(), "i32");
    EXPECT_EQ(u.allKeys().last(), "nested");
}

TEST(KeyedArchive, SharedReferencesSurviveAndCyclesEncodeOnce)
{
    auto shared = std::make_shared<Node>("shared", 1);
    auto a = std::make_shared<Node>("a");
    auto b = std::make_shared<Node>("b");
    a->next = shared;
    b->next = shared;
    shared->weak = a; // a cycle through a conditional reference
    auto root = std::make_shared<Node>("root");
    root->children = { a, b, shared, nullptr };

    const QByteArray bytes = KeyedArchiver::archivedDataWithRootObject(root);
    auto back = std::dynamic_pointer_cast<Node>(KeyedUnarchiver::unarchiveObjectWithData(bytes));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->children.size(), 4u);
    EXPECT_EQ(back->children[0]->name, "a");
    EXPECT_EQ(back->children[0]->next, back->children[2]);
    EXPECT_EQ(back->children[1]->next, back->children[2]);
    EXPECT_EQ(back->children[2]->number, 1);
    EXPECT_EQ(back->children[3], nullptr);
    // "a" was still being decoded when "shared" reached it: the cycle answers null.
    EXPECT_EQ(back->children[2]->weak, nullptr);
    // Each object is in the table once.
    EXPECT_EQ(bytes.count("shared"), 1);
    shared->weak.reset();
}

TEST(KeyedArchive, ConditionalObjectsDecodeOnlyWhenArchivedElsewhere)
{
    auto target = std::make_shared<Node>("target");
    auto orphan = std::make_shared<Node>("lonely");
    struct Case {
        const char* what;
        bool archiveTargetBefore;
        bool archiveTargetAfter;
        bool expectTarget;
    };
    const Case cases[] = {
        { "archived before", true, false, true },
        { "archived after", false, true, true },
        { "never archived", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedArchiver archiver;
        if (c.archiveTargetBefore)
            archiver.encodeObject(target, "strong");
        archiver.encodeConditionalObject(target, "conditional");
        archiver.encodeConditionalObject(orphan, "orphan");
        if (c.archiveTargetAfter)
            archiver.encodeObjectArray(std::vector<std::shared_ptr<Node>> { target }, "strong");
        const QByteArray bytes = archiver.encodedData();
        EXPECT_FALSE(bytes.contains("lonely")) << "an orphan's keys are never written";
        KeyedUnarchiver u(bytes);
        ASSERT_TRUE(u.isValid());
        auto conditional = u.decodeObjectOfClassForKey<Node>("conditional");
        EXPECT_EQ(conditional != nullptr, c.expectTarget);
        if (c.archiveTargetBefore) {
            EXPECT_EQ(conditional, u.decodeObjectForKey("strong"));
        }
        if (c.archiveTargetAfter) {
            EXPECT_EQ(conditional, u.decodeObjectsForKey("strong").at(0));
        }
        EXPECT_EQ(u.decodeObjectForKey("orphan"), nullptr);
        EXPECT_TRUE(u.containsValueForKey("orphan"));
        EXPECT_FALSE(u.hasDecodingFailures());
    }
}

TEST(KeyedArchive, ObjectsInsideDictionariesAreSharedWithOtherKeys)
{
    auto source = std::make_shared<Node>("source", 3);
    KeyedArchiver archiver;
    archiver.encodeDictionary(
        { { "sources", QVariantList { QVariant::fromValue<CodablePtr>(source), 2 } } }, "record");
    archiver.encodeConditionalObject(source, "reads");
    KeyedUnarchiver u(archiver.encodedData());
    const QVariantList sources = u.decodeDictionaryForKey("record").value("sources").toList();
    ASSERT_EQ(sources.size(), 2);
    const CodablePtr first = sources[0].value<CodablePtr>();
    ASSERT_TRUE(first);
    EXPECT_EQ(std::static_pointer_cast<Node>(first)->number, 3);
    EXPECT_EQ(u.decodeObjectForKey("reads"), first);
}

TEST(KeyedArchive, MissingAndMistypedKeysReadAsDefaults)
{
    KeyedArchiver archiver;
    archiver.encodeString("text", "text");
    archiver.encodeDouble(2.9, "double");
    archiver.encodeDouble(-2.9, "negative");
    archiver.encodeDouble(1e300, "huge");
    archiver.encodeDouble(std::nan(""), "nan");
    archiver.encodeInt64(qint64(1) << 40, "wide");
    archiver.encodeInt(3, "int");
    archiver.encodeBool(true, "bool");
    archiver.encodeObject(std::make_shared<Node>("n"), "object");
    archiver.encodeValue(QCborValue(QCborTag(archive::RangeTag), QCborArray { -1, 2 }), "badRange");
    archiver.encodeValue(QCborValue(QCborTag(archive::DateTag), 1e30), "badDate");
    archiver.encodeValue(QCborValue(QCborTag(archive::PackedDoublesTag), QByteArray(12, 'x')), "badPacked");
    KeyedUnarchiver u(archiver.encodedData());
    ASSERT_TRUE(u.isValid());

    struct IntCase {
        const char* key;
        qint32 i32;
        qint64 i64;
        double d;
        bool b;
    };
    const IntCase cases[] = {
        { "missing", 0, 0, 0.0, false },
        { "text", 0, 0, 0.0, false },
        { "double", 2, 2, 2.9, true },
        { "negative", -2, -2, -2.9, true },
        { "huge", 0, 0, 1e300, true },
        { "wide", 0, qint64(1) << 40, double(qint64(1) << 40), true },
        { "int", 3, 3, 3.0, true },
        { "bool", 1, 1, 1.0, true },
        { "object", 0, 0, 0.0, false },
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(u.decodeInt32ForKey(c.key), c.i32);
        EXPECT_EQ(u.decodeInt64ForKey(c.key), c.i64);
        EXPECT_EQ(u.decodeDoubleForKey(c.key), c.d);
        EXPECT_EQ(u.decodeBoolForKey(c.key), c.b);
    }
    EXPECT_EQ(u.decodeInt64ForKey("nan"), 0);
    EXPECT_FALSE(u.containsValueForKey("missing"));
    EXPECT_TRUE(u.decodeStringForKey("double").isNull());
    EXPECT_TRUE(u.decodeDataForKey("text").isNull());
    EXPECT_EQ(u.decodeObjectForKey("text"), nullptr);
    EXPECT_EQ(u.decodeRangeForKey("text"), Range {});
    EXPECT_EQ(u.decodeRangeForKey("badRange"), Range {});
    EXPECT_FALSE(u.decodeDateForKey("badDate").isValid());
    EXPECT_TRUE(u.decodeArrayForKey("text").isEmpty());
    EXPECT_TRUE(u.decodeArrayForKey("badPacked").isEmpty());
    EXPECT_TRUE(u.decodeDoublesForKey("badPacked").isEmpty());
    EXPECT_TRUE(u.decodeDoublesForKey("text").isEmpty());
    EXPECT_TRUE(u.decodeDictionaryForKey("int").isEmpty());
    EXPECT_TRUE(u.decodeObjectsForKey("object").empty());
    EXPECT_FALSE(u.decodeNested("text", [](KeyedUnarchiver&) { FAIL(); }));
    EXPECT_TRUE(u.decodeValueForKey("missing").isUndefined());
    EXPECT_FALSE(u.hasDecodingFailures());
}

TEST(KeyedArchive, RegisteredVariantCodecCarriesValueTypesInDictionaries)
{
    archive::registerVariantCodec(QMetaType::fromType<QColor>(),
        { "TestColor", [](const QVariant& v) { return QCborValue(v.value<QColor>().name(QColor::HexArgb)); },
            [](const QCborValue& c) { return c.isString() ? QVariant(QColor(c.toString())) : QVariant(); } });
    KeyedArchiver archiver;
    archiver.encodeDictionary(
        { { "colour", QColor(10, 20, 30, 40) }, { "unknown", QVariant::fromValue(QPointF(1, 2)) } },
        "attributes");
    KeyedUnarchiver u(archiver.encodedData());
    const QVariantMap attributes = u.decodeDictionaryForKey("attributes");
    EXPECT_EQ(attributes.value("colour").value<QColor>(), QColor(10, 20, 30, 40));
    EXPECT_TRUE(attributes.contains("unknown"));
    EXPECT_FALSE(attributes.value("unknown").isValid()) << "a type without a codec is nil";
}

TEST(KeyedArchive, LaterValueOfARepeatedKeyWins)
{
    KeyedArchiver archiver;
    archiver.encodeInt(1, "k");
    archiver.encodeInt(2, "k");
    KeyedUnarchiver u(archiver.encodedData());
    EXPECT_EQ(u.decodeIntForKey("k"), 2);
    EXPECT_EQ(u.allKeys(), QStringList { "k" });
}

TEST(KeyedArchive, LargeObjectsKeepTheirPlaceAndReferences)
{
    // Large maps are held apart until the archive is assembled; the table must still be in
    // the order the objects were first met, not the order they were finished in.
    auto small = std::make_shared<Node>("small", 5);
    auto inner = std::make_shared<Blob>();
    inner->numbers = numbersFrom(1, 40000);
    inner->node = small;
    auto outer = std::make_shared<Blob>();
    outer->numbers = numbersFrom(2, 50000);
    auto holder = std::make_shared<Node>("holder");
    outer->node = holder;
    // A node can hold only nodes, so the blobs travel in a dictionary.
    KeyedArchiver archiver;
    archiver.encodeObject(outer, "outer");
    archiver.encodeDictionary({ { "inner", QVariant::fromValue<CodablePtr>(inner) },
                                  { "again", QVariant::fromValue<CodablePtr>(outer) } },
        "blobs");
    archiver.encodeObject(small, "small");
    const QByteArray bytes = archiver.encodedData();

    KeyedUnarchiver u(bytes);
    ASSERT_TRUE(u.isValid());
    const auto outerBack = u.decodeObjectOfClassForKey<Blob>("outer");
    ASSERT_TRUE(outerBack);
    EXPECT_EQ(outerBack->numbers, outer->numbers);
    ASSERT_TRUE(outerBack->node);
    EXPECT_EQ(outerBack->node->name, "holder");
    const QVariantMap blobs = u.decodeDictionaryForKey("blobs");
    const auto innerBack = std::dynamic_pointer_cast<Blob>(blobs.value("inner").value<CodablePtr>());
    ASSERT_TRUE(innerBack);
    EXPECT_EQ(innerBack->numbers, inner->numbers);
    EXPECT_EQ(std::dynamic_pointer_cast<Blob>(blobs.value("again").value<CodablePtr>()), outerBack);
    const auto smallBack = u.decodeObjectOfClassForKey<Node>("small");
    ASSERT_TRUE(smallBack);
    EXPECT_EQ(smallBack->number, 5);
    EXPECT_EQ(innerBack->node, smallBack);
    EXPECT_FALSE(u.hasDecodingFailures());
}

TEST(KeyedArchive, PointsArePackedAsTheirNumbers)
{
    // The long list crosses the size from which packed numbers are copied on threads.
    for (const qsizetype count : { 0, 1, 3, 600000 }) {
        QList<Point> points;
        std::vector<double> numbers;
        for (qsizetype i = 0; i < count; ++i) {
            points.append(Point(i * 0.5 - 7.25, -std::cos(double(i))));
            numbers.push_back(points.back().x);
            numbers.push_back(points.back().y);
        }
        KeyedArchiver asPoints, asNumbers;
        asPoints.encodePoints(points, "p");
        asNumbers.encodeDoubles(numbers, "p");
        const QByteArray bytes = asPoints.encodedData();
        EXPECT_EQ(bytes, asNumbers.encodedData()) << count;
        KeyedUnarchiver u(bytes);
        const QList<double> back = u.decodeDoublesForKey("p");
        EXPECT_TRUE(std::equal(back.begin(), back.end(), numbers.begin(), numbers.end())) << count;
        EXPECT_EQ(u.decodePackedPointsForKey("p"), points) << count;
    }
    // Read as points, a last odd number is left out; a list that is not packed is none.
    KeyedArchiver archiver;
    archiver.encodeDoubles(std::vector<double> { 1, 2, 3 }, "odd");
    archiver.encodeArray({ 1.0, 2.0 }, "plain");
    KeyedUnarchiver u(archiver.encodedData());
    EXPECT_EQ(u.decodePackedPointsForKey("odd"), QList<Point> { Point(1, 2) });
    EXPECT_EQ(u.decodePackedPointsForKey("plain"), std::nullopt);
    EXPECT_EQ(u.decodePackedPointsForKey("missing"), std::nullopt);
}
