// One pass of child reconciliation over a document's object array: children are found by
// (graph identifier, role, service code) through an index, removed objects are only
// marked until the pass ends and new ones are appended, and identifiers come from an
// allocator with the answers of a full scan. The array the document gets back is the one
// that removing and appending object by object would give, in linear time.
#pragma once

#include "graph/objects/PLObject.h"
#include "graph/objects/PLObjectIdPool.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class PloriaDoc;

class PLChildArrayEditor {
public:
    // A position in the array being edited: original objects first, then appended ones.
    using Position = std::size_t;

    // Takes the document's array; it is handed back by commit() or at destruction.
    explicit PLChildArrayEditor(PloriaDoc& document);
    ~PLChildArrayEditor();
    PLChildArrayEditor(const PLChildArrayEditor&) = delete;
    PLChildArrayEditor& operator=(const PLChildArrayEditor&) = delete;

    // The child nearest the end of the array, hidden or not.
    std::optional<Position> findLast(qint64 motherId, qint64 role, qint64 service) const;
    // The child nearest the start of the array that is not hidden.
    std::optional<Position> findFirstVisible(qint64 motherId, qint64 role, qint64 service) const;
    const std::shared_ptr<PLObject>& objectAt(Position position) const { return entries_[position].object; }

    // Takes the object out of the array; it stays alive while the caller holds it.
    void remove(Position position);
    // Takes out every child of the graph and role whose service code lies in
    // [firstService, lastService], calling `beforeRemoval` on each, from the end back.
    void removeChildrenInRange(qint64 motherId, qint64 role, qint64 firstService, qint64 lastService,
        const std::function<void(const PLObject&)>& beforeRemoval);
    // Puts the object at the front of the drawing order.
    void append(std::shared_ptr<PLObject> object);
    // The smallest identifier of 0 or more that no object of the array carries now.
    qint64 assignProperObjectId() { return ids_.smallestFree(); }

    // Hands the edited array back to the document (the editor is empty afterwards).
    void commit();

private:
    struct Key {
        qint64 motherId;
        qint64 role;
        qint64 service;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct Entry {
        std::shared_ptr<PLObject> object;
        bool removed = false;
    };
    static Key keyOf(const PLObject& object);
    void index(Position position);

    PloriaDoc* document_;
    std::vector<Entry> entries_;
    // Positions of the objects still in the array, ascending, per identity.
    std::unordered_map<Key, std::vector<Position>, KeyHash> index_;
    PLObjectIdPool ids_;
    bool committed_ = false;
};
