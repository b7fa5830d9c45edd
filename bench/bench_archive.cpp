// Speed of the keyed archive on document-sized content: a path of 100,000 points stored
// packed and as a nested array, and 100,000 small objects sharing one object.
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QCborArray>

#include <benchmark/benchmark.h>

namespace {

struct Item : platform::Codable {
    qint64 index = 0;
    std::shared_ptr<Item> shared;
    Item() = default;
    explicit Item(platform::KeyedUnarchiver& coder)
        : index(coder.decodeInt64ForKey("index"))
    {
        shared = coder.decodeObjectOfClassForKey<Item>("shared");
        coder.decodeStringForKey("name");
        coder.decodeDoubleForKey("width");
    }
    QString className() const override { return QStringLiteral("BenchItem"); }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override
    {
        coder.encodeInt64(index, "index");
        coder.encodeObject(shared, "shared");
        coder.encodeString(QStringLiteral("item"), "name");
        coder.encodeDouble(1.2, "width");
    }
};

QCborArray pathPoints(int count)
{
    QCborArray points;
    for (int i = 0; i < count; ++i) {
        points.append(double(i) * 0.5);
        points.append(double(i % 97) * 1.25);
    }
    return points;
}

void BM_PathRoundTrip(benchmark::State& state)
{
    const QCborArray points = pathPoints(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        platform::KeyedArchiver archiver;
        archiver.encodeValue(points, "path");
        const QByteArray data = archiver.encodedData();
        platform::KeyedUnarchiver unarchiver(data);
        benchmark::DoNotOptimize(unarchiver.decodeValueForKey("path").toArray().size());
        bytes += data.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PathRoundTrip)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PackedPathRoundTrip(benchmark::State& state)
{
    std::vector<double> points;
    for (int i = 0; i < state.range(0); ++i) {
        points.push_back(double(i) * 0.5);
        points.push_back(double(i % 97) * 1.25);
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        platform::KeyedArchiver archiver;
        archiver.encodeDoubles(points, "path");
        const QByteArray data = archiver.encodedData();
        platform::KeyedUnarchiver unarchiver(data);
        benchmark::DoNotOptimize(unarchiver.decodeDoublesForKey("path").size());
        bytes += data.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PackedPathRoundTrip)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ObjectsRoundTrip(benchmark::State& state)
{
    platform::KeyedUnarchiver::registerDecodable<Item>(QStringLiteral("BenchItem"));
    auto shared = std::make_shared<Item>();
    std::vector<std::shared_ptr<Item>> items;
    for (qint64 i = 0; i < state.range(0); ++i) {
        auto item = std::make_shared<Item>();
        item->index = i;
        item->shared = shared;
        items.push_back(item);
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        platform::KeyedArchiver archiver;
        archiver.encodeObjectArray(items, "items");
        const QByteArray data = archiver.encodedData();
        platform::KeyedUnarchiver unarchiver(data);
        benchmark::DoNotOptimize(unarchiver.decodeObjectsForKey("items").size());
        bytes += data.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ObjectsRoundTrip)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
