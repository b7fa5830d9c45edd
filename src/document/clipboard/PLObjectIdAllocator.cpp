// The smallest-free-identifier allocator.
#include "document/clipboard/PLObjectIdAllocator.h"

PLObjectIdAllocator::PLObjectIdAllocator(const PLObjectArray& objectsInUse)
{
    for (const auto& object : objectsInUse) {
        if (object && object->fObjectId() >= 0)
            used_.insert(object->fObjectId());
    }
}

qint64 PLObjectIdAllocator::next()
{
    // Identifiers below the candidate are all taken, so the search resumes from it.
    auto it = used_.lower_bound(candidate_);
    while (it != used_.end() && *it == candidate_) {
        ++candidate_;
        ++it;
    }
    used_.insert(candidate_);
    return candidate_++;
}
