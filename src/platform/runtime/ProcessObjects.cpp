// The kept objects, in the order made.
#include "platform/runtime/ProcessObjects.h"

#include <typeindex>
#include <vector>

namespace platform {

namespace {

struct Kept {
    std::type_index type;
    void* object;
    void (*destroy)(void*);
};

// Never destroyed, so that the objects outlive static destruction: it is reachable for as
// long as the process runs.
std::vector<Kept>& kept()
{
    static auto* list = new std::vector<Kept>;
    return *list;
}

} // namespace

void* ProcessObjects::find(const std::type_info& type)
{
    for (const Kept& k : kept()) {
        if (k.type == std::type_index(type))
            return k.object;
    }
    return nullptr;
}

void ProcessObjects::keep(const std::type_info& type, void* object, void (*destroy)(void*))
{
    kept().push_back(Kept { std::type_index(type), object, destroy });
}

void ProcessObjects::release()
{
    std::vector<Kept>& list = kept();
    while (!list.empty()) {
        // Still findable while it is destroyed; objects made meanwhile are newer and go next.
        const Kept last = list.back();
        const std::size_t at = list.size() - 1;
        last.destroy(last.object);
        list.erase(list.begin() + std::ptrdiff_t(at));
    }
}

} // namespace platform
