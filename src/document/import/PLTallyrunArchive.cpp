// Decoding of the two sibling archive kinds, each in the form its data-text object
// expects (the kind being read is set for the decoders while they run).
#include "document/import/PLTallyrunArchive.h"

#include "platform/archive/DrawingArchive.h"
#include "platform/archive/foreign/KeyedArchiveImport.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "graph/objects/PLCanvasDecoders.h"
#include "graph/graph/PLGraphDefaults.h"
#include "graph/graph/PLGraphObject.h"
#include "language/datasource/PLKindOfDocBeingRead.h"
#include "platform/archive/PositionalUnarchiver.h"
#include "platform/archive/foreign/TypedStreamImport.h"

#include <QCborArray>

#include <cmath>
#include <mutex>

namespace {

void registerSiblingDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerCanvasObjectDecoders();
        PLGraphObject::registerDecoder(PLGraphDefaults::application());
        EVFreadSource::registerArchiveDecoder();
    });
}

std::unique_ptr<PLTallyrunArchive> decodeKeyed(const QByteArray& data)
{
    QString error;
    const QByteArray ours = platform::foreign::KeyedArchiveImport::keyedArchiveFromPropertyList(
        data, PLTallyrunArchive::classNameMap(), &error);
    if (ours.isEmpty())
        return nullptr;
    const PLScopedKindOfDocBeingRead kind(kPLDocKindKeyed);
    platform::KeyedUnarchiver coder(ours);
    if (!coder.isValid())
        return nullptr;
    auto archive = std::make_unique<PLTallyrunArchive>();
    archive->kind = kPLDocKindKeyed;
    coder.decodeIntegerForKey(QStringLiteral("sVersion"));
    if (coder.containsValueForKey(QStringLiteral("sExpStr"))) {
        if (coder.decodeValueForKey(QStringLiteral("sExpStr")).isString())
            archive->expStr = coder.decodeStringForKey(QStringLiteral("sExpStr"));
        else if (!coder.decodeValueForKey(QStringLiteral("sExpStr")).isNull())
            return nullptr;
    }
    if (coder.containsValueForKey(QStringLiteral("sFreadSource"))
        && !coder.decodeValueForKey(QStringLiteral("sFreadSource")).isNull()) {
        archive->freadSource = coder.decodeObjectOfClassForKey<EVFreadSource>(QStringLiteral("sFreadSource"));
        if (!archive->freadSource)
            return nullptr;
    }
    if (coder.containsValueForKey(QStringLiteral("sObjectArray"))) {
        if (coder.decodeValueForKey(QStringLiteral("sObjectArray")).type() != QCborValue::Array)
            return nullptr;
        for (const platform::CodablePtr& object : coder.decodeObjectsForKey(QStringLiteral("sObjectArray"))) {
            auto canvasObject = std::dynamic_pointer_cast<PLObject>(object);
            if (!canvasObject)
                return nullptr;
            archive->objects.push_back(std::move(canvasObject));
        }
    }
    if (coder.containsValueForKey(QStringLiteral("sDrawArea"))) {
        const platform::Size area = platform::decodeSizeForKey(coder, QStringLiteral("sDrawArea"));
        if (std::isfinite(area.width) && std::isfinite(area.height) && area.width > 0 && area.height > 0)
            archive->drawArea = area;
    }
    if (coder.hasDecodingFailures())
        return nullptr;
    return archive;
}

std::unique_ptr<PLTallyrunArchive> decodePositional(const QByteArray& data)
{
    QString error;
    const QByteArray ours = platform::foreign::TypedStreamImport::positionalArchiveFromTypedStream(
        data, PLTallyrunArchive::classNameMap(), &error);
    if (ours.isEmpty())
        return nullptr;
    const PLScopedKindOfDocBeingRead kind(kPLDocKindPositional);
    platform::PositionalUnarchiver coder(ours);
    if (!coder.isValid())
        return nullptr;
    // The root object is an array: the expression text (or nil) first, the data-text
    // object (or nil) third. Anything shorter or of other types is damage.
    const QCborValue whole = QCborValue::fromCbor(ours);
    const QCborArray values = whole.taggedValue().toArray();
    if (values.size() < 3 || !values.at(2).isArray())
        return nullptr;
    const QCborArray root = values.at(2).toArray();
    if (root.size() < 3 || !(root.at(0).isString() || root.at(0).isNull())
        || !(root.at(2).isNull() || root.at(2).isTag()))
        return nullptr;
    auto archive = std::make_unique<PLTallyrunArchive>();
    archive->kind = kPLDocKindPositional;
    bool intact = false;
    coder.decodeNested([&](platform::PositionalUnarchiver& array) {
        archive->expStr = array.decodeString();
        array.decodeValue();
        archive->freadSource = std::dynamic_pointer_cast<EVFreadSource>(array.decodeObject());
        intact = archive->freadSource || root.at(2).isNull();
    });
    if (!intact || coder.hasDecodingFailures())
        return nullptr;
    return archive;
}

} // namespace

const QHash<QString, QString>& PLTallyrunArchive::classNameMap()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const char* name : { "Object", "RotatableObject", "GraphObject", "PBlock", "TextObject",
                 "ExpPartObject", "RegendObject", "ImageObject", "FigureObject", "LineObject" })
            m.insert(QStringLiteral("TR") + QLatin1String(name), QStringLiteral("PL") + QLatin1String(name));
        return m;
    }();
    return map;
}

std::unique_ptr<PLTallyrunArchive> PLTallyrunArchive::decode(const QByteArray& data, qint64 kind)
{
    registerSiblingDecoders();
    if (kind == kPLDocKindKeyed)
        return decodeKeyed(data);
    if (kind == kPLDocKindPositional)
        return decodePositional(data);
    return nullptr;
}
