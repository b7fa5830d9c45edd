// The progress window over a job of several steps: nothing in the first moments, then the
// loop turning without input under the busy cursor, then a window that offers Cancel;
// scopes of one job nest without starting it again, and the window and the cursor go with
// the job.
#include "platform/widgets/ProgressWindow.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

TEST(ProgressWindow, AJobTurnsTheLoopThenOffersCancelAndLeavesNothingBehind)
{
    QWidget parent;
    platform::ProgressWindow progress(&parent, QStringLiteral("Working"), QStringLiteral("Stop"));
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&turns] { ++turns; });
    beat.start(1);
    {
        const platform::ProgressScope job(&progress);
        EXPECT_TRUE(platform::reportProgress(0.0));
        EXPECT_EQ(turns, 0) << "a short job holds the loop";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        QThread::msleep(platform::ProgressWindow::kTurnMs);
        EXPECT_TRUE(platform::reportProgress(0.1));
        EXPECT_GT(turns, 0) << "from a tenth of a second on the loop turns";
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        EXPECT_EQ(progress.dialog(), nullptr);

        {
            // A step that installs the monitor again belongs to the same job.
            const platform::ProgressScope step(&progress);
            QThread::msleep(platform::ProgressWindow::kDelayMs);
            EXPECT_TRUE(platform::reportProgress(0.5));
        }
        ASSERT_NE(progress.dialog(), nullptr) << "half a second into the job";
        EXPECT_TRUE(progress.dialog()->isVisible());
        EXPECT_EQ(progress.dialog()->labelText(), QStringLiteral("Working"));
        EXPECT_EQ(progress.dialog()->windowModality(), Qt::WindowModal);
        progress.dialog()->grab().save(testsupport::outputPath(QStringLiteral("progress-window.png")));

        progress.dialog()->cancel();
        EXPECT_FALSE(platform::reportProgress(0.6));
        EXPECT_TRUE(platform::progressCancelled());
        EXPECT_FALSE(platform::reportProgress(0.7)) << "a cancelled job stays cancelled";
    }
    EXPECT_EQ(progress.dialog(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The next job starts afresh.
    const platform::ProgressScope next(&progress);
    EXPECT_TRUE(platform::reportProgress(0.0));
    EXPECT_FALSE(platform::progressCancelled());
    EXPECT_EQ(progress.dialog(), nullptr);
}

} // namespace
