// The smallest free object identifier, kept with a use count per identifier, a cursor
// below which every identifier is known to be in use, and the identifiers freed below it.
#include "graph/objects/PLObjectIdPool.h"

PLObjectIdPool::PLObjectIdPool(const PLObjectArray& objects)
{
    useCount_.reserve(objects.size());
    for (const auto& object : objects)
        if (object)
            ++useCount_[object->fObjectId()];
}

bool PLObjectIdPool::inUse(qint64 objectId) const
{
    const auto it = useCount_.find(objectId);
    return it != useCount_.end() && it->second > 0;
}

void PLObjectIdPool::take(qint64 objectId)
{
    ++useCount_[objectId];
    freed_.erase(objectId);
}

void PLObjectIdPool::release(qint64 objectId)
{
    const auto it = useCount_.find(objectId);
    if (it == useCount_.end() || it->second <= 0)
        return;
    if (--it->second == 0 && objectId >= 0 && objectId < cursor_)
        freed_.insert(objectId);
}

qint64 PLObjectIdPool::smallestFree()
{
    if (!freed_.empty())
        return *freed_.begin();
    while (inUse(cursor_))
        ++cursor_;
    return cursor_;
}

qint64 PLObjectIdPool::next()
{
    const qint64 id = smallestFree();
    take(id);
    return id;
}
