// The first-paint probe: timing and a picture of the first document window.
#include "app/widgets/PLFirstPaintProbe.h"

#include "document/widgets/PLDocumentWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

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
    if (!file.open(QIODevice::WriteOnly) || !window->grab().toImage().save(&file, "PNG") || !file.commit())
        std::fprintf(stderr, "ploria: could not write %s\n", qPrintable(pngPath_));
}
