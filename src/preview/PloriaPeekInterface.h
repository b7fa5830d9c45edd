// The binary interface between the thumbnailer host and the PloriaPeek plug-in: the type
// and interface identifiers, the generator's interface table, and the requests through
// which the plug-in asks the host for a drawing context. Plain C types only, since the two
// are built and loaded apart.
#pragma once

#include <cstdint>

class QPainter;

extern "C" {

struct PLPeekUUID {
    std::uint8_t bytes[16];
};

using PLPeekStatus = std::int32_t;
inline constexpr PLPeekStatus kPLPeekNoErr = 0;
// The document could not be read: missing, damaged, too large or of a later version.
inline constexpr PLPeekStatus kPLPeekReadErr = -36;
// The request gave no drawing context.
inline constexpr PLPeekStatus kPLPeekNoContextErr = -108;
// The interface query asked for an interface the plug-in does not have.
inline constexpr std::int32_t kPLPeekNoInterface = std::int32_t(0x80000004u);

// The kind of plug-in a factory is asked for, and the interface of its callbacks.
inline constexpr PLPeekUUID kQLGeneratorTypeID
    = { { 0x5E, 0x2D, 0x96, 0x80, 0x50, 0x22, 0x40, 0xFA, 0xB8, 0x06, 0x43, 0x34, 0x96, 0x22, 0xE5, 0xB9 } };
inline constexpr PLPeekUUID kQLGeneratorCallbacksInterfaceID
    = { { 0x86, 0x5A, 0xF5, 0xE0, 0x6D, 0x30, 0x43, 0x45, 0xBE, 0x4C, 0x57, 0xF7, 0xBD, 0x8A, 0x14, 0x1D } };
// The factory the plug-in makes its instances for.
inline constexpr PLPeekUUID kPloriaPeekFactoryID
    = { { 0x3B, 0x61, 0x0C, 0x7E, 0x92, 0x4F, 0x4D, 0x1A, 0x9E, 0x55, 0x2B, 0x87, 0xC4, 0x10, 0x6D, 0xA3 } };

// The largest size a thumbnail may take, in pixels.
struct PLPeekSize {
    double width;
    double height;
};

// A request owned by the host. createContext answers a painter whose units are points
// over a page of the given size (null when it can give none); flushContext hands the
// drawn context back and ends it.
struct PLPeekRequest {
    void* host;
    QPainter* (*createContext)(PLPeekRequest* request, double width, double height);
    void (*flushContext)(PLPeekRequest* request, QPainter* context);
};

// The generator's interface table, in the order of its slots; slot 0 is reserved.
struct PLPeekInterfaceTable {
    void* reserved;
    std::int32_t (*QueryInterface)(void* thisInstance, PLPeekUUID iid, void** out);
    std::uint32_t (*AddRef)(void* thisInstance);
    std::uint32_t (*Release)(void* thisInstance);
    PLPeekStatus (*GenerateThumbnailForURL)(void* thisInstance, PLPeekRequest* thumbnail, const char* url,
        const char* contentTypeUTI, const void* options, PLPeekSize maxSize);
    void (*CancelThumbnailGeneration)(void* thisInstance, PLPeekRequest* thumbnail);
    PLPeekStatus (*GeneratePreviewForURL)(void* thisInstance, PLPeekRequest* preview, const char* url,
        const char* contentTypeUTI, const void* options);
    void (*CancelPreviewGeneration)(void* thisInstance, PLPeekRequest* preview);
};

// The plug-in's exported factory: a new instance (reference count 1) for the generator
// type, null for any other. The instance's first field points to its interface table.
using PLPeekFactoryFunction = void* (*)(void* allocator, const PLPeekUUID* typeID);
inline constexpr const char* kPLPeekFactoryName = "QuickLookGeneratorPluginFactory";
// The number of live instances made for a factory: 0 once every instance was released.
using PLPeekInstanceCountFunction = std::uint32_t (*)(const PLPeekUUID* factoryID);
inline constexpr const char* kPLPeekInstanceCountName = "QuickLookGeneratorPluginInstanceCount";

} // extern "C"

inline bool operator==(const PLPeekUUID& a, const PLPeekUUID& b)
{
    for (int i = 0; i < 16; ++i) {
        if (a.bytes[i] != b.bytes[i])
            return false;
    }
    return true;
}
