// Hands out object identifiers the way a canvas assigns them: each time the smallest
// non-negative identifier that no object of the document (hidden ones included) and no
// identifier handed out before carries.
#pragma once

#include "graph/objects/PLObject.h"

#include <set>

class PLObjectIdAllocator {
public:
    explicit PLObjectIdAllocator(const PLObjectArray& objectsInUse);
    // Takes the identifier it answers, so the next call answers another one.
    qint64 next();

private:
    std::set<qint64> used_;
    qint64 candidate_ = 0;
};
