// A second start hands its paths to the running program and ends; a stale socket left by
// a program that ended does not stop the next one from starting; only the user may
// connect, and the socket goes with the program.
#include "app/shell/PLSingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(SingleInstanceTest, SecondStartForwardsAbsolutePaths)
{
    QTemporaryDir runtime;
    const QString socket = runtime.filePath("ploria.socket");
    PLSingleInstance first(socket);
    ASSERT_EQ(first.start({}), PLSingleInstance::Role::Primary);
    QSignalSpy requests(&first, &PLSingleInstance::openRequested);

    PLSingleInstance second(socket);
    EXPECT_EQ(second.start({ "relative.plox", "/data/b c.plox" }), PLSingleInstance::Role::Forwarded);
    ASSERT_TRUE(requests.wait(3000));
    EXPECT_EQ(requests.at(0).at(0).toStringList(),
        (QStringList { QDir::current().absoluteFilePath("relative.plox"), "/data/b c.plox" }));
}

TEST(SingleInstanceTest, StaleSocketIsReplacedAndGarbageIsIgnored)
{
    QTemporaryDir runtime;
    const QString socket = runtime.filePath("ploria.socket");
    {
        QFile stale(socket);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly)); // what an ended program may leave
    }
    PLSingleInstance first(socket);
    ASSERT_EQ(first.start({}), PLSingleInstance::Role::Primary);
    QSignalSpy requests(&first, &PLSingleInstance::openRequested);

    // A peer that sends an oversized length or a wrong tag is dropped without a request.
    for (const QByteArray& bytes : { QByteArray("\xff\xff\xff\xff", 4), QByteArray("\0\0\0\x04JUNK", 8) }) {
        QLocalSocket peer;
        peer.connectToServer(socket);
        ASSERT_TRUE(peer.waitForConnected(1000));
        peer.write(bytes);
        peer.waitForBytesWritten(1000);
        QTest::qWait(100);
        peer.disconnectFromServer();
    }
    QTest::qWait(100);
    EXPECT_EQ(requests.count(), 0);

    PLSingleInstance second(socket);
    EXPECT_EQ(second.start({ "/x.plox" }), PLSingleInstance::Role::Forwarded);
    ASSERT_TRUE(requests.wait(3000));
    EXPECT_EQ(requests.at(0).at(0).toStringList(), QStringList { "/x.plox" });
}

TEST(SingleInstanceTest, EachDisplayHasItsOwnProgram)
{
    QTemporaryDir runtime;
    const QString folder = runtime.path();
    PLSingleInstance onFirst(PLSingleInstance::socketPathFor(folder, ":31"));
    ASSERT_EQ(onFirst.start({}), PLSingleInstance::Role::Primary);
    QSignalSpy requests(&onFirst, &PLSingleInstance::openRequested);

    // A start on another display opens its own program rather than handing over.
    PLSingleInstance onSecond(PLSingleInstance::socketPathFor(folder, ":32"));
    EXPECT_EQ(onSecond.start({ "/doc.plox" }), PLSingleInstance::Role::Primary);
    // Another screen of the first display is the same desktop.
    PLSingleInstance onFirstScreen(PLSingleInstance::socketPathFor(folder, ":31.1"));
    EXPECT_EQ(onFirstScreen.start({ "/doc.plox" }), PLSingleInstance::Role::Forwarded);
    ASSERT_TRUE(requests.wait(3000));
    EXPECT_EQ(requests.at(0).at(0).toStringList(), QStringList { "/doc.plox" });

    EXPECT_EQ(PLSingleInstance::socketPathFor("/run", "localhost:10.0"), "/run/ploria-localhost:10.socket");
    EXPECT_EQ(PLSingleInstance::socketPathFor("/run", "../x/y"), "/run/ploria-.._x_y.socket");
    EXPECT_EQ(PLSingleInstance::socketPathFor("/run", ""), "/run/ploria.socket");
}

TEST(SingleInstanceTest, HalfARequestIsClosedAfterTheTimeOut)
{
    QTemporaryDir runtime;
    const QString socket = runtime.filePath("ploria.socket");
    PLSingleInstance first(socket);
    first.setRequestTimeout(200);
    ASSERT_EQ(first.start({}), PLSingleInstance::Role::Primary);
    QSignalSpy requests(&first, &PLSingleInstance::openRequested);

    // A length promising more than is sent, then nothing: the program drops the peer.
    QLocalSocket peer;
    peer.connectToServer(socket);
    ASSERT_TRUE(peer.waitForConnected(1000));
    peer.write(QByteArray("\0\0\0\x40PLO", 7));
    ASSERT_TRUE(peer.waitForBytesWritten(1000));
    QSignalSpy closed(&peer, &QLocalSocket::disconnected);
    EXPECT_TRUE(closed.wait(3000));
    EXPECT_EQ(requests.count(), 0);

    // The program still answers the next start.
    PLSingleInstance second(socket);
    EXPECT_EQ(second.start({ "/y.plox" }), PLSingleInstance::Role::Forwarded);
    ASSERT_TRUE(requests.wait(3000));
    EXPECT_EQ(requests.at(0).at(0).toStringList(), QStringList { "/y.plox" });
}

TEST(SingleInstanceTest, OnlyTheUserMayConnectAndTheSocketGoesWithTheProgram)
{
    QTemporaryDir runtime;
    const QString socket = runtime.filePath("ploria.socket");
    {
        PLSingleInstance first(socket);
        ASSERT_EQ(first.start({}), PLSingleInstance::Role::Primary);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
            | QFileDevice::ExeOther;
        EXPECT_EQ(QFile::permissions(socket) & others, QFileDevice::Permissions());
    }
    EXPECT_FALSE(QFileInfo::exists(socket));
}
