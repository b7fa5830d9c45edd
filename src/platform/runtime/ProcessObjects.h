// The one owner of the process-wide objects (the notification centre, the document
// controller, the main-window tracker, the action registry). Each is made on first use and
// kept in the order made; release() destroys them newest first, once the program's event
// loop has ended and while its application object still exists. Static destruction never
// touches them: a process ended by exit() from anywhere (a lost display, a fatal message, a
// library giving up) leaves them all alive, so nothing destroyed at exit reaches an object
// already gone. They belong to the GUI thread.
#pragma once

#include <typeinfo>

namespace platform {

class ProcessObjects {
public:
    // The process's one T, made by `make` (returning a new T) on first use, and made anew
    // when asked for after release().
    template <typename T, typename Make> static T& shared(Make make)
    {
        if (void* found = find(typeid(T)))
            return *static_cast<T*>(found);
        T* made = make();
        keep(typeid(T), made, [](void* object) { delete static_cast<T*>(object); });
        return *made;
    }

    // Destroys the objects newest first. One being destroyed may still ask for itself or
    // for any older object, which lives until its own turn.
    static void release();

private:
    static void* find(const std::type_info& type);
    static void keep(const std::type_info& type, void* object, void (*destroy)(void*));
};

} // namespace platform
