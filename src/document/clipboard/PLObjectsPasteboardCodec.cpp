// Writing and checked reading of the own clipboard type.
#include "document/clipboard/PLObjectsPasteboardCodec.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "graph/objects/PLCanvasDecoders.h"
#include "graph/objects/PLExpPartObject.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/graph/PLGraphDefaults.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLImageObject.h"
#include "graph/objects/PLLineObject.h"
#include "graph/series/PLPBlock.h"
#include "graph/objects/PLRegendObject.h"
#include "graph/objects/PLTextObject.h"

#include <cmath>
#include <mutex>
#include <unordered_set>

namespace {

void registerPasteboardDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerCanvasObjectDecoders();
        PLGraphObject::registerDecoder(PLGraphDefaults::application());
        PLPBlock::registerDecoder();
    });
}

// The kind each archived class must carry; a kind that disagrees with the class would
// send the object down another kind's code paths.
qint64 signOfClass(const PLObject& object)
{
    if (dynamic_cast<const PLGraphObject*>(&object))
        return PLSign::kGraph;
    if (dynamic_cast<const PLTextObject*>(&object))
        return PLSign::kText;
    if (dynamic_cast<const PLExpPartObject*>(&object))
        return PLSign::kExpPart;
    if (dynamic_cast<const PLLineObject*>(&object))
        return PLSign::kLine;
    if (dynamic_cast<const PLFigureObject*>(&object))
        return PLSign::kFigure;
    if (dynamic_cast<const PLRegendObject*>(&object))
        return PLSign::kRegend;
    if (dynamic_cast<const PLImageObject*>(&object))
        return PLSign::kImage;
    return -1;
}

bool isFinite(const platform::Rect& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

bool isSoundObject(const PLObject& object)
{
    if (signOfClass(object) != object.fSign())
        return false;
    if (!isFinite(object.fObjectRect()) || !isFinite(object.dispObjectRect()))
        return false;
    if (const auto* graph = dynamic_cast<const PLGraphObject*>(&object))
        return isFinite(graph->graphContentRect());
    return true;
}

} // namespace

QStringList PLObjectsPasteboardCodec::allowedClassNames()
{
    return { PLGraphObject::kClassName, QStringLiteral("PLTextObject"), QStringLiteral("PLExpPartObject"),
        QStringLiteral("PLLineObject"), QStringLiteral("PLFigureObject"), QStringLiteral("PLRegendObject"),
        QStringLiteral("PLImageObject"), PLPBlock::kClassName };
}

QByteArray PLObjectsPasteboardCodec::archivedData(const PLObjectArray& objects)
{
    platform::KeyedArchiver coder;
    coder.encodeObjectArray(objects, platform::KeyedArchiver::RootKey);
    return coder.encodedData();
}

std::optional<PLObjectArray> PLObjectsPasteboardCodec::objectsFromData(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > kMaxBytes)
        return std::nullopt;
    registerPasteboardDecoders();
    platform::KeyedUnarchiver coder(data);
    coder.setAllowedClasses(allowedClassNames());
    if (!coder.isValid())
        return std::nullopt;
    const QCborValue root = coder.decodeValueForKey(platform::KeyedArchiver::RootKey);
    if (!root.isArray() || root.toArray().size() > qsizetype(kMaxObjects))
        return std::nullopt;
    PLObjectArray objects;
    // A copy writes each object once; an array naming one object twice would put that
    // object into a canvas twice over, where every edit of one place changes the other.
    std::unordered_set<const PLObject*> seen;
    for (const platform::CodablePtr& decoded : coder.decodeObjectsForKey(platform::KeyedArchiver::RootKey)) {
        auto object = std::dynamic_pointer_cast<PLObject>(decoded);
        if (!object || !isSoundObject(*object) || !seen.insert(object.get()).second)
            return std::nullopt;
        objects.push_back(std::move(object));
    }
    if (coder.hasDecodingFailures())
        return std::nullopt;
    return objects;
}
