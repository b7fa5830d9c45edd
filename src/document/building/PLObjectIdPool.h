// The smallest identifier of 0 or more that no object of a document carries, kept up to
// date while objects leave and enter, so that labelling thousands of points stays linear.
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

private:
    bool inUse(qint64 objectId) const;

    // How many objects carry each identifier: a damaged file may repeat one.
    std::unordered_map<qint64, qint64> useCount_;
    // Every identifier below the cursor is in use, except those in freed_.
    qint64 cursor_ = 0;
    std::set<qint64> freed_;
};
