// Named notifications with a sender identity and a dictionary of user information,
// delivered synchronously to the observers in the order they registered.
#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Registers `handler` for notifications named `name` (every name when empty) from
    // `object` (any sender when null). Observers remove themselves before they die.
    void addObserver(const void* observer, const QString& name, const void* object, Handler handler);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const QString& name, const void* object = nullptr);

    // Observers added while a notification is delivered do not receive it; observers
    // removed while it is delivered receive it no more.
    void postNotification(const QString& name, const void* object, const QVariantMap& userInfo = {});

    int observerCount() const;

private:
    struct Entry {
        std::uint64_t token;
        const void* observer;
        QString name;
        const void* object;
        Handler handler;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextToken_ = 1;
};

} // namespace platform
