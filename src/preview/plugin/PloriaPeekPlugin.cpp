// The plug-in's factory, its instances with their reference counts and interface query,
// and the per-factory registry of live instances that tells the host when it may unload.
#include "preview/plugin/PloriaPeekGenerator.h"

#include <map>
#include <new>

#define PLORIA_PEEK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One instance: its own copy of the interface table first, as the host expects.
struct PLPeekPluginInstance {
    PLPeekInterfaceTable* conduitInterface;
    PLPeekUUID* factoryID;
    std::uint32_t refCount;
};

std::int32_t QuickLookGeneratorQueryInterface(void* thisInstance, PLPeekUUID iid, void** ppv);
std::uint32_t QuickLookGeneratorPluginAddRef(void* thisInstance);
std::uint32_t QuickLookGeneratorPluginRelease(void* thisInstance);

// The static table each instance copies; the callbacks are filled in by the query.
const PLPeekInterfaceTable kPeekInterfaceTable = { nullptr, QuickLookGeneratorQueryInterface,
    QuickLookGeneratorPluginAddRef, QuickLookGeneratorPluginRelease, nullptr, nullptr, nullptr, nullptr };

struct UUIDLess {
    bool operator()(const PLPeekUUID& a, const PLPeekUUID& b) const
    {
        for (int i = 0; i < 16; ++i) {
            if (a.bytes[i] != b.bytes[i])
                return a.bytes[i] < b.bytes[i];
        }
        return false;
    }
};

// Requests are served one at a time, so the registry and the counts take no lock.
std::map<PLPeekUUID, std::uint32_t, UUIDLess>& liveInstances()
{
    static std::map<PLPeekUUID, std::uint32_t, UUIDLess> instances;
    return instances;
}

void addInstanceForFactory(const PLPeekUUID& factoryID)
{
    ++liveInstances()[factoryID];
}

void removeInstanceForFactory(const PLPeekUUID& factoryID)
{
    auto& instances = liveInstances();
    const auto it = instances.find(factoryID);
    if (it != instances.end() && --it->second == 0)
        instances.erase(it);
}

PLPeekPluginInstance* AllocQuickLookGeneratorPluginType(const PLPeekUUID& inFactoryID)
{
    auto* instance = new (std::nothrow) PLPeekPluginInstance { nullptr, nullptr, 1 };
    if (!instance)
        return nullptr;
    instance->conduitInterface = new (std::nothrow) PLPeekInterfaceTable(kPeekInterfaceTable);
    instance->factoryID = new (std::nothrow) PLPeekUUID(inFactoryID);
    if (!instance->conduitInterface || !instance->factoryID) {
        delete instance->conduitInterface;
        delete instance->factoryID;
        delete instance;
        return nullptr;
    }
    addInstanceForFactory(inFactoryID);
    return instance;
}

void DeallocQuickLookGeneratorPluginType(PLPeekPluginInstance* thisInstance)
{
    delete thisInstance->conduitInterface;
    if (thisInstance->factoryID) {
        removeInstanceForFactory(*thisInstance->factoryID);
        delete thisInstance->factoryID;
    }
    delete thisInstance;
}

std::int32_t QuickLookGeneratorQueryInterface(void* thisInstance, PLPeekUUID iid, void** ppv)
{
    if (!ppv)
        return kPLPeekNoInterface;
    auto* instance = static_cast<PLPeekPluginInstance*>(thisInstance);
    if (!instance || !(iid == kQLGeneratorCallbacksInterfaceID)) {
        *ppv = nullptr;
        return kPLPeekNoInterface;
    }
    PLPeekInterfaceTable& table = *instance->conduitInterface;
    table.GenerateThumbnailForURL = GenerateThumbnailForURL;
    table.CancelThumbnailGeneration = CancelThumbnailGeneration;
    table.GeneratePreviewForURL = GeneratePreviewForURL;
    table.CancelPreviewGeneration = CancelPreviewGeneration;
    table.AddRef(instance);
    *ppv = instance;
    return kPLPeekNoErr;
}

std::uint32_t QuickLookGeneratorPluginAddRef(void* thisInstance)
{
    auto* instance = static_cast<PLPeekPluginInstance*>(thisInstance);
    return ++instance->refCount;
}

std::uint32_t QuickLookGeneratorPluginRelease(void* thisInstance)
{
    auto* instance = static_cast<PLPeekPluginInstance*>(thisInstance);
    if (--instance->refCount == 0) {
        DeallocQuickLookGeneratorPluginType(instance);
        return 0;
    }
    return instance->refCount;
}

} // namespace

PLORIA_PEEK_EXPORT void* QuickLookGeneratorPluginFactory(void* allocator, const PLPeekUUID* typeID)
{
    (void)allocator;
    if (!typeID || !(*typeID == kQLGeneratorTypeID))
        return nullptr;
    return AllocQuickLookGeneratorPluginType(kPloriaPeekFactoryID);
}

PLORIA_PEEK_EXPORT std::uint32_t QuickLookGeneratorPluginInstanceCount(const PLPeekUUID* factoryID)
{
    if (!factoryID)
        return 0;
    const auto& instances = liveInstances();
    const auto it = instances.find(*factoryID);
    return it == instances.end() ? 0 : it->second;
}
