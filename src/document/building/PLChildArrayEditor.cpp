// The indexed editing pass over a document's object array.
#include "document/building/PLChildArrayEditor.h"

#include "document/PloriaDoc.h"

#include <algorithm>

std::size_t PLChildArrayEditor::KeyHash::operator()(const Key& k) const noexcept
{
    std::size_t h = std::hash<qint64> {}(k.motherId);
    h = h * 1000003u ^ std::hash<qint64> {}(k.role);
    h = h * 1000003u ^ std::hash<qint64> {}(k.service);
    return h;
}

PLChildArrayEditor::Key PLChildArrayEditor::keyOf(const PLObject& object)
{
    return { object.fMotherObjectId(), object.fOptionCode(), object.fServiceCode() };
}

PLChildArrayEditor::PLChildArrayEditor(PloriaDoc& document)
    : document_(&document)
    , ids_(document.fObjectArray())
{
    const PLObjectArray& objects = document.fObjectArray();
    entries_.reserve(objects.size());
    for (const auto& object : objects) {
        if (!object)
            continue;
        entries_.push_back({ object, false });
        index(entries_.size() - 1);
    }
}

PLChildArrayEditor::~PLChildArrayEditor()
{
    commit();
}

void PLChildArrayEditor::index(Position position)
{
    index_[keyOf(*entries_[position].object)].push_back(position);
}

std::optional<PLChildArrayEditor::Position> PLChildArrayEditor::findLast(
    qint64 motherId, qint64 role, qint64 service) const
{
    const auto it = index_.find({ motherId, role, service });
    if (it == index_.end() || it->second.empty())
        return std::nullopt;
    return it->second.back();
}

std::optional<PLChildArrayEditor::Position> PLChildArrayEditor::findFirstVisible(
    qint64 motherId, qint64 role, qint64 service) const
{
    const auto it = index_.find({ motherId, role, service });
    if (it == index_.end())
        return std::nullopt;
    for (const Position p : it->second)
        if (entries_[p].object->fSelectState() != PLSelectState::kHidden)
            return p;
    return std::nullopt;
}

void PLChildArrayEditor::remove(Position position)
{
    Entry& entry = entries_[position];
    if (entry.removed)
        return;
    entry.removed = true;
    ids_.release(entry.object->fObjectId());
    const auto it = index_.find(keyOf(*entry.object));
    if (it == index_.end())
        return;
    std::vector<Position>& positions = it->second;
    // The one taken out is nearly always the last of its identity.
    const auto found = std::find(positions.rbegin(), positions.rend(), position);
    if (found != positions.rend())
        positions.erase(std::next(found).base());
}

void PLChildArrayEditor::removeChildrenInRange(qint64 motherId, qint64 role, qint64 firstService,
    qint64 lastService, const std::function<void(const PLObject&)>& beforeRemoval)
{
    for (Position p = entries_.size(); p-- > 0;) {
        const Entry& entry = entries_[p];
        if (entry.removed)
            continue;
        const PLObject& o = *entry.object;
        if (o.fMotherObjectId() != motherId || o.fOptionCode() != role || o.fServiceCode() < firstService
            || o.fServiceCode() > lastService)
            continue;
        if (beforeRemoval)
            beforeRemoval(o);
        remove(p);
    }
}

void PLChildArrayEditor::append(std::shared_ptr<PLObject> object)
{
    if (!object)
        return;
    ids_.take(object->fObjectId());
    entries_.push_back({ std::move(object), false });
    index(entries_.size() - 1);
}

void PLChildArrayEditor::commit()
{
    if (committed_)
        return;
    committed_ = true;
    PLObjectArray objects;
    objects.reserve(entries_.size());
    for (Entry& entry : entries_)
        if (!entry.removed)
            objects.push_back(std::move(entry.object));
    entries_.clear();
    index_.clear();
    document_->setFObjectArray(std::move(objects));
}
