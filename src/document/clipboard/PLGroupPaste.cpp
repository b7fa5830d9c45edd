// Identifier remapping of a pasted group.
#include "document/clipboard/PLGroupPaste.h"

#include "graph/objects/PLTextObject.h"

#include <QHash>
#include <QSet>

#include <vector>

void PLGroupPaste::makeObjectsAtHome(
    PLObjectArray& objects, PLObjectIdPool& ids, const platform::Point& offset)
{
    // The identifiers as they came, since the loop below overwrites them.
    std::vector<qint64> oldIds;
    std::vector<qint64> oldMotherIds;
    QSet<qint64> oldGraphIds;
    for (const auto& object : objects) {
        oldIds.push_back(object->fObjectId());
        oldMotherIds.push_back(object->fMotherObjectId());
        if (object->fSign() == PLSign::kGraph)
            oldGraphIds.insert(object->fObjectId());
    }
    // Each graph's new identifier by its old one; of graphs that came with the same old
    // identifier the last one adopts the children. One pass each way keeps a paste of
    // thousands of graphs linear.
    QHash<qint64, qint64> newGraphIds;
    for (size_t i = 0; i < objects.size(); ++i) {
        PLObject& object = *objects[i];
        const qint64 newId = ids.next();
        if (object.fSign() == PLSign::kGraph)
            newGraphIds.insert(oldIds[i], newId);
        object.setFObjectId(newId);
        object.moveBy(offset);
    }
    // A graph is never a child, even of itself.
    for (size_t j = 0; j < objects.size(); ++j) {
        if (objects[j]->fSign() == PLSign::kGraph)
            continue;
        if (const auto found = newGraphIds.constFind(oldMotherIds[j]); found != newGraphIds.cend())
            objects[j]->setFMotherObjectId(*found);
    }
    for (size_t j = 0; j < objects.size(); ++j) {
        PLObject& object = *objects[j];
        const bool adopted = object.fSign() != PLSign::kGraph && oldGraphIds.contains(oldMotherIds[j]);
        if (oldMotherIds[j] == -1 || adopted)
            continue;
        object.setFMotherObjectId(-1);
        object.setFOptionCode(PLOptionCode::kFree);
        object.setFServiceCode(0);
        if (auto* text = dynamic_cast<PLTextObject*>(&object); text && !text->fIsEditable())
            text->setFIsEditable(true);
    }
}
