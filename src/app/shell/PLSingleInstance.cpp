// The local-socket hand-over between a second start and the running program.
#include "app/shell/PLSingleInstance.h"

#include "platform/runtime/FileLock.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace {

// A request is this tag, then the list of absolute paths.
constexpr quint32 kRequestTag = 0x504C4F31; // "PLO1"
constexpr int kConnectMs = 500;
constexpr int kWriteMs = 2000;

} // namespace

PLSingleInstance::PLSingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , socketPath_(socketPath.isEmpty() ? defaultSocketPath() : socketPath)
{
}

PLSingleInstance::~PLSingleInstance() = default;

QString PLSingleInstance::defaultSocketPath()
{
    // Qt makes this folder with mode 0700 when XDG_RUNTIME_DIR is not set.
    return socketPathFor(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), currentDisplayName());
}

QString PLSingleInstance::currentDisplayName()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("wayland"))
        return platform + u'-' + qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (platform == QLatin1String("xcb"))
        return qEnvironmentVariable("DISPLAY");
    return platform;
}

QString PLSingleInstance::socketPathFor(const QString& runtimeFolder, const QString& display)
{
    QString name = display;
    // ":1.0" and ":1" are screens of one X display.
    const qsizetype colon = name.lastIndexOf(u':');
    const qsizetype dot = name.lastIndexOf(u'.');
    if (colon >= 0 && dot > colon)
        name.truncate(dot);
    // A display name becomes part of a file name: only plain characters stay.
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u':' && c != u'-' && c != u'_' && c != u'.')
            c = u'_';
    }
    return runtimeFolder + QStringLiteral("/ploria") + (name.isEmpty() ? QString() : u'-' + name)
        + QStringLiteral(".socket");
}

PLSingleInstance::Role PLSingleInstance::start(const QStringList& paths)
{
    // Two programs started together must not both become primary: the check and the
    // listen happen under one lock, which the kernel drops should its holder die.
    platform::FileLock lock;
    if (!lock.lock(socketPath_ + QStringLiteral(".lock"), 3000))
        return forward(paths) ? Role::Forwarded : Role::Alone;
    if (forward(paths))
        return Role::Forwarded;

    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        // Nobody answered, so a socket file left there is from a program that ended.
        QLocalServer::removeServer(socketPath_);
        if (!server_->listen(socketPath_)) {
            delete server_;
            server_ = nullptr;
            return Role::Alone;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            // A peer that sends half a request and waits would hold its connection for
            // ever; one that has not finished in time is dropped.
            QTimer::singleShot(requestTimeoutMs_, socket, [socket] {
                if (socket->state() != QLocalSocket::UnconnectedState)
                    socket->abort();
            });
            readRequest(socket);
        }
    });
    return Role::Primary;
}

bool PLSingleInstance::forward(const QStringList& paths)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    QStringList absolute;
    for (const QString& path : paths)
        absolute << QFileInfo(path).absoluteFilePath();
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << kRequestTag << absolute;
    }
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint32(payload.size());
    }
    message += payload;
    socket.write(message);
    const bool written = socket.waitForBytesWritten(kWriteMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWriteMs);
    return written;
}

void PLSingleInstance::readRequest(QLocalSocket* socket)
{
    // The whole message first: a length, then the payload.
    if (socket->bytesAvailable() < qint64(sizeof(quint32)))
        return;
    quint32 length = 0;
    {
        QDataStream in(socket->peek(sizeof(quint32)));
        in.setVersion(QDataStream::Qt_6_4);
        in >> length;
    }
    if (length > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(sizeof(quint32)) + length)
        return;
    socket->read(sizeof(quint32));
    const QByteArray payload = socket->read(length);
    socket->disconnectFromServer();

    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 tag = 0;
    QStringList paths;
    in >> tag >> paths;
    if (in.status() != QDataStream::Ok || tag != kRequestTag)
        return;
    QStringList accepted;
    for (const QString& path : paths)
        if (QFileInfo(path).isAbsolute())
            accepted << QDir::cleanPath(path);
    emit openRequested(accepted);
}
