// One running program per user and display: a second start hands the paths it was given
// to the program running on its own display over a local socket and ends, so a document
// never opens where the person who asked for it cannot see it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

class PLSingleInstance : public QObject {
    Q_OBJECT

public:
    // `socketPath` replaces the per-user socket, for tests.
    explicit PLSingleInstance(const QString& socketPath = QString(), QObject* parent = nullptr);
    ~PLSingleInstance() override;

    // The socket of this user and display: in the user's runtime folder, which only the
    // user can enter, named after the display the program shows its windows on.
    static QString defaultSocketPath();
    // The socket in `runtimeFolder` for `display` (an X display name such as ":1.0", a
    // Wayland socket name, or empty); the screen number of an X display is not part of
    // it, since the screens of one display are one desktop.
    static QString socketPathFor(const QString& runtimeFolder, const QString& display);
    // The display this process shows its windows on, as its platform names it.
    static QString currentDisplayName();

    // Either hands `paths` (made absolute) to a running instance and answers Forwarded,
    // or starts listening and answers Primary. Alone when neither works (the program then
    // runs on its own, as it would without this).
    enum class Role { Primary, Forwarded, Alone };
    Role start(const QStringList& paths);

    // The largest request accepted from a second start.
    static constexpr qint64 kMaxRequestBytes = 1024 * 1024;
    // A connection that has not sent its whole request by then is closed.
    static constexpr int kRequestTimeoutMs = 5000;
    void setRequestTimeout(int ms) { requestTimeoutMs_ = ms; }

signals:
    // Paths a second start asked to open.
    void openRequested(const QStringList& paths);

private:
    class Peer;

    bool forward(const QStringList& paths);
    bool listen();
    void acceptPeers();
    // Announces the paths of a whole request's payload, when it is one of ours.
    void takeRequest(const QByteArray& payload);

    QString socketPath_;
    int listenFd_ = -1;
    QSocketNotifier* listening_ = nullptr;
    int requestTimeoutMs_ = kRequestTimeoutMs;
};
