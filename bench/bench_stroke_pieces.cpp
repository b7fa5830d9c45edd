// Stroking one long noisy line into a 1200 x 800 image, whole and in pieces: Qt's raster
// stroker takes time far beyond linear on one long self-crossing path.
#include "platform/drawing/DrawingContext.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

QPainterPath noisyLine(int points)
{
    QPainterPath path;
    std::uint32_t seed = 11;
    for (int i = 0; i < points; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // A damped sine with noise of a few pixels, as measured data looks.
        const double x = double(i) / points;
        const double noise = 12.0 * (double(seed >> 8) / double(1u << 24) - 0.5);
        const QPointF p(10 + 1180.0 * x, 400 + 300.0 * std::exp(-2.0 * x) * std::sin(40.0 * x) + noise);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

void stroke(benchmark::State& state, int piece)
{
    const QPainterPath path = noisyLine(int(state.range(0)));
    const QPen pen(Qt::black, 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    for (auto _ : state) {
        QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (piece > 0)
            platform::DrawingContext::strokeInPieces(painter, path, pen, piece);
        else
            painter.strokePath(path, pen);
        benchmark::DoNotOptimize(image.bits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StrokeWhole(benchmark::State& state)
{
    stroke(state, 0);
}
void BM_StrokeInPieces(benchmark::State& state)
{
    stroke(state, 1000);
}

} // namespace

BENCHMARK(BM_StrokeWhole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeInPieces)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
