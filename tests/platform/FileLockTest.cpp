// The lock between processes: one holder at a time, a wait that ends, and no stale lock
// after a holder that died without letting go.
#include "platform/runtime/FileLock.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(FileLock, OneHolderAtATimeAndTheWaitEnds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("x.lock");
    platform::FileLock first;
    ASSERT_TRUE(first.lock(path, 0));

    platform::FileLock second;
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(second.lock(path, 100));
    EXPECT_GE(waited.elapsed(), 100);
    EXPECT_FALSE(second.isLocked());

    first.unlock();
    EXPECT_TRUE(second.lock(path, 0));
    // A lock in a folder that does not exist cannot be taken.
    platform::FileLock nowhere;
    EXPECT_FALSE(nowhere.lock(folder.filePath("missing/x.lock"), 0));
}

TEST(FileLock, AHolderThatDiedLeavesNoLock)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("x.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const QByteArray name = path.toLocal8Bit();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0600);
        const char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    platform::FileLock mine;
    EXPECT_FALSE(mine.lock(path, 0));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.lock(path, 0));
    ::close(ready[0]);
    ::close(ready[1]);
}
