// One running program per user: a second start hands the paths it was given to the
// running one over a local socket and ends, so two processes never write the expression
// store at once.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class PLSingleInstance : public QObject {
    Q_OBJECT

public:
    // `socketPath` replaces the per-user socket, for tests.
    explicit PLSingleInstance(const QString& socketPath = QString(), QObject* parent = nullptr);
    ~PLSingleInstance() override;

    // The per-user socket: in the user's runtime folder, which only the user can enter.
    static QString defaultSocketPath();

    // Either hands `paths` (made absolute) to a running instance and answers Forwarded,
    // or starts listening and answers Primary. Alone when neither works (the program then
    // runs on its own, as it would without this).
    enum class Role { Primary, Forwarded, Alone };
    Role start(const QStringList& paths);

    // The largest request accepted from a second start.
    static constexpr qint64 kMaxRequestBytes = 1024 * 1024;

signals:
    // Paths a second start asked to open.
    void openRequested(const QStringList& paths);

private:
    bool forward(const QStringList& paths);
    void readRequest(QLocalSocket* socket);

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};
