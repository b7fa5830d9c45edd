// Version conversion of an object array, step by step.
#include "graph/objects/PLObjectConversion.h"

#include <unordered_set>

void correctChildPosPortionForV1_3(const PLObjectArray& objects)
{
    std::unordered_set<qint64> ids;
    for (const auto& object : objects) {
        if (object)
            ids.insert(object->fObjectId());
    }
    for (const auto& object : objects) {
        if (!object || object->fMotherObjectId() == -1)
            continue;
        if (ids.count(object->fMotherObjectId()) == 0)
            object->setFMotherObjectId(-1);
    }
}

qint64 convertObjectsOfDocument(qint64 version, const PLObjectArray& objects, const PLDrawAreaProvider& doc,
    const std::function<void()>& convertDataSourcesToV1_7ones)
{
    if (version >= kPLCurrentDocumentVersion)
        return version;
    auto each = [&objects](auto&& step) {
        for (const auto& object : objects) {
            if (object)
                step(*object);
        }
    };
    if (version < 2) {
        each([&doc](PLObject& o) { o.convertObjectsToV1_3ones(doc); });
        correctChildPosPortionForV1_3(objects);
    }
    if (version < 3)
        each([&doc](PLObject& o) { o.convertObjectsToV1_4ones(doc); });
    if (version < 4)
        each([&doc](PLObject& o) { o.convertObjectsToV1_5ones(doc); });
    if (version < 6) {
        if (convertDataSourcesToV1_7ones)
            convertDataSourcesToV1_7ones();
        each([&doc](PLObject& o) { o.convertObjectsToV1_7ones(doc); });
    }
    if (version < 7)
        each([&doc](PLObject& o) { o.convertObjectsToV1_8ones(doc); });
    return kPLCurrentDocumentVersion;
}
