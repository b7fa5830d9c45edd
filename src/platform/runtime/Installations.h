// Process-wide objects (the preferences model, the expression store, the alert presenter)
// are installed by owners and scopes that may end in any order: the latest live
// installation is current, and removing one never leaves the current pointer dangling.
#pragma once

#include <algorithm>
#include <vector>

namespace platform {

template <typename T> class Installations {
public:
    void install(T* object) { list_.push_back(object); }
    void remove(T* object)
    {
        const auto it = std::find(list_.rbegin(), list_.rend(), object);
        if (it != list_.rend())
            list_.erase(std::next(it).base());
    }
    T* current() const { return list_.empty() ? nullptr : list_.back(); }

private:
    std::vector<T*> list_;
};

} // namespace platform
