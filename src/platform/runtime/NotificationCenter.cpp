// Synchronous notification delivery, safe against observers that register or remove
// observers from inside their handlers.
#include "platform/runtime/NotificationCenter.h"

#include "platform/runtime/ProcessObjects.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    return ProcessObjects::shared<NotificationCenter>([] { return new NotificationCenter; });
}

void NotificationCenter::addObserver(
    const void* observer, const QString& name, const void* object, Handler handler)
{
    entries_.push_back(Entry { nextToken_++, observer, name, object, std::move(handler) });
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::erase_if(entries_, [&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const QString& name, const void* object)
{
    std::erase_if(entries_, [&](const Entry& e) {
        return e.observer == observer && (name.isEmpty() || e.name == name)
            && (!object || e.object == object);
    });
}

void NotificationCenter::postNotification(
    const QString& name, const void* object, const QVariantMap& userInfo)
{
    const Notification note { name, object, userInfo };
    std::vector<std::uint64_t> tokens;
    for (const Entry& e : entries_) {
        if ((e.name.isEmpty() || e.name == name) && (!e.object || e.object == object))
            tokens.push_back(e.token);
    }
    for (std::uint64_t token : tokens) {
        auto it = std::find_if(
            entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; });
        if (it == entries_.end())
            continue;
        Handler handler = it->handler; // the entry may be erased by the handler itself
        handler(note);
    }
}

int NotificationCenter::observerCount() const
{
    return static_cast<int>(entries_.size());
}

} // namespace platform
