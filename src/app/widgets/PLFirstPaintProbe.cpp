// The first-paint probe: timing and a picture of the first document window.
#include "app/widgets/PLFirstPaintProbe.h"

#include "document/widgets/PLDocumentWindow.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdio>
#include <ctime>

namespace {

quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// The picture as a plain PNG: unfiltered rows deflated at the fastest level. Qt's writer
// tries every row filter and compresses hard, which takes about as long as a fifth of the
// start it is there to show, and it is written before the figure can be read.
QByteArray quickPng(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    QByteArray rows;
    rows.reserve((rowBytes + 1) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        rows.append('\0'); // filter: none
        rows.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rowBytes);
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&png](const char* type, const QByteArray& body) {
        appendBigEndian(png, quint32(body.size()));
        const QByteArray typed = QByteArray(type, 4) + body;
        png += typed;
        appendBigEndian(png, crc32(typed));
    };
    QByteArray header;
    appendBigEndian(header, quint32(rgb.width()));
    appendBigEndian(header, quint32(rgb.height()));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter choice, no interlace
    chunk("IHDR", header);
    // qCompress puts the length before a zlib stream, which is what a PNG holds.
    chunk("IDAT", qCompress(rows, 1).mid(4));
    chunk("IEND", {});
    return png;
}

} // namespace

PLFirstPaintProbe::PLFirstPaintProbe(const QElapsedTimer& started, const QString& pngPath, QObject* parent)
    : QObject(parent)
    , started_(started)
    , pngPath_(pngPath)
{
    qApp->installEventFilter(this);
}

bool PLFirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (PLDocumentWindow::windowOf(window)) {
            seen_ = true;
            const double ms = double(started_.nsecsElapsed()) / 1e6;
            // The processor time since exec counts the loading of libraries before main()
            // too, and a loaded machine stretches it far less than the wall clock.
            timespec cpu {};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::fprintf(stderr,
                "ploria: first document window painted %.1f ms after start, %.1f ms of processor time since "
                "exec\n",
                ms, double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
            // The rest of this paint pass first; the picture is taken on the next turn.
            QPointer<QWidget> guard(window);
            QTimer::singleShot(0, this, [this, guard] {
                if (guard)
                    capture(guard);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void PLFirstPaintProbe::capture(QWidget* window)
{
    qApp->removeEventFilter(this);
    QSaveFile file(pngPath_);
    if (!file.open(QIODevice::WriteOnly) || file.write(quickPng(window->grab().toImage())) < 0
        || !file.commit())
        std::fprintf(stderr, "ploria: could not write %s\n", qPrintable(pngPath_));
}
