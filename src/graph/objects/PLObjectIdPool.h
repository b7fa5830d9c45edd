// The one allocator of object identifiers: the smallest identifier of 0 or more that no
// object of a document carries (hidden ones included) and that it has not handed out, kept
// up to date while objects leave and enter, so that labelling thousands of points, pasting
// a large group and drawing a new figure all stay linear.
#pragma once

#include "graph/objects/PLObject.h"

#include <QtGlobal>

#include <set>
#include <unordered_map>

class PLObjectIdPool {
public:
    // Counts the identifiers of every object of the array, hidden ones included.
    explicit PLObjectIdPool(const PLObjectArray& objects);

    // An object carrying `objectId` entered or left the array.
    void take(qint64 objectId);
    void release(qint64 objectId);
    // The answer of a full scan of the array: the smallest of 0, 1, 2, ... not in use.
    qint64 smallestFree();
    // Takes the smallest free identifier and answers it, so the next call answers another.
    qint64 next();

private:
    bool inUse(qint64 objectId) const;

    // How many objects carry each identifier: a damaged file may repeat one.
    std::unordered_map<qint64, qint64> useCount_;
    // Every identifier below the cursor is in use, except those in freed_.
    qint64 cursor_ = 0;
    std::set<qint64> freed_;
};
