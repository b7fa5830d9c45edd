// The local-socket hand-over between a second start and the running program, on a plain
// Unix-domain socket watched by the event loop: nothing of a network library is needed
// to start. A request is a length, then that many bytes: a tag and the list of paths.
#include "app/shell/PLSingleInstance.h"

#include "platform/runtime/FileLock.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr quint32 kRequestTag = 0x504C4F31; // "PLO1"
constexpr int kConnectMs = 500;
constexpr int kWriteMs = 2000;

bool addressOf(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// A connection to the program listening at `path`, or -1 when none answers in time (a
// program whose queue of connections is full is waited for a little).
int connectTo(const QByteArray& path)
{
    sockaddr_un address;
    if (!addressOf(path, address))
        return -1;
    const QDeadlineTimer deadline(kConnectMs);
    for (;;) {
        const int fd = newSocket();
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if ((error != EAGAIN && error != EINTR) || deadline.hasExpired())
            return -1;
        QThread::msleep(10);
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const QDeadlineTimer deadline(kWriteMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n
            = ::send(fd, bytes.constData() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && !deadline.hasExpired()) {
            pollfd writable { fd, POLLOUT, 0 };
            ::poll(&writable, 1, int(std::max<qint64>(1, deadline.remainingTime())));
            continue;
        }
        return false;
    }
    return true;
}

quint32 lengthAt(const QByteArray& bytes)
{
    QDataStream in(bytes.left(sizeof(quint32)));
    in.setVersion(QDataStream::Qt_6_4);
    quint32 length = 0;
    in >> length;
    return length;
}

} // namespace

// One connection of a second start: its bytes are gathered until the request is whole,
// it is too long or the time is up; then it is closed.
class PLSingleInstance::Peer final : public QObject {
public:
    Peer(int fd, int timeoutMs, PLSingleInstance& owner)
        : QObject(&owner)
        , fd_(fd)
        , owner_(owner)
        , readable_(new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this))
    {
        connect(readable_, &QSocketNotifier::activated, this, [this] { read(); });
        // A peer that sends half a request and waits would hold its connection for ever.
        QTimer::singleShot(timeoutMs, this, [this] { close(); });
        read();
    }
    ~Peer() override { shut(); }

private:
    void read()
    {
        char chunk[16384];
        for (;;) {
            if (fd_ < 0)
                return;
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n > 0) {
                received_.append(chunk, n);
                if (consume())
                    return;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            close(); // the peer is gone, or the connection failed
            return;
        }
    }

    // True once the connection is done with: a whole request taken, or one refused.
    bool consume()
    {
        if (received_.size() < qsizetype(sizeof(quint32)))
            return false;
        const quint32 length = lengthAt(received_);
        if (length > kMaxRequestBytes) {
            close();
            return true;
        }
        if (received_.size() < qsizetype(sizeof(quint32)) + qsizetype(length))
            return false;
        const QByteArray payload = received_.mid(sizeof(quint32), length);
        close();
        owner_.takeRequest(payload);
        return true;
    }

    void shut()
    {
        if (fd_ < 0)
            return;
        readable_->setEnabled(false);
        ::close(fd_);
        fd_ = -1;
        received_.clear();
    }

    void close()
    {
        shut();
        deleteLater();
    }

    int fd_;
    PLSingleInstance& owner_;
    QSocketNotifier* readable_;
    QByteArray received_;
};

PLSingleInstance::PLSingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , socketPath_(socketPath.isEmpty() ? defaultSocketPath() : socketPath)
{
}

PLSingleInstance::~PLSingleInstance()
{
    if (listenFd_ < 0)
        return;
    delete listening_;
    ::close(listenFd_);
    // The socket file goes with the program that answered on it.
    ::unlink(QFile::encodeName(socketPath_).constData());
}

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
    return listen() ? Role::Primary : Role::Alone;
}

bool PLSingleInstance::listen()
{
    // The socket is made under a name of its own, closed to everyone but the user, and
    // only then put in place: nobody can connect before its permissions are set, and a
    // socket file left by a program that ended (nobody answered on it) is replaced at once.
    const QByteArray path = QFile::encodeName(socketPath_);
    const QByteArray made = path + '.' + QByteArray::number(qint64(::getpid()));
    sockaddr_un address;
    sockaddr_un madeAddress;
    if (!addressOf(path, address) || !addressOf(made, madeAddress))
        return false;
    const int fd = newSocket();
    if (fd < 0)
        return false;
    ::unlink(made.constData());
    const bool placed = ::bind(fd, reinterpret_cast<const sockaddr*>(&madeAddress), sizeof madeAddress) == 0
        && ::chmod(made.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, 16) == 0
        && ::rename(made.constData(), path.constData()) == 0;
    if (!placed) {
        ::unlink(made.constData());
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    listening_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, [this] { acceptPeers(); });
    return true;
}

void PLSingleInstance::acceptPeers()
{
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // none waiting, or out of descriptors for now
        }
        new Peer(fd, requestTimeoutMs_, *this);
    }
}

bool PLSingleInstance::forward(const QStringList& paths)
{
    const int fd = connectTo(QFile::encodeName(socketPath_));
    if (fd < 0)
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
    const bool written = writeAll(fd, message);
    ::close(fd);
    return written;
}

void PLSingleInstance::takeRequest(const QByteArray& payload)
{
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
