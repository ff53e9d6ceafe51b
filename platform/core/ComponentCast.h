#pragma once
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "platform/core/Component.h"

namespace vx {

namespace detail {

/// What dynamic_cast<T*> gives for components of each most-derived type met so far: the T part sits at a
/// fixed distance from the Component part of every object of one most-derived type, so it is found once
/// and looked up by the type's identity afterwards. A failed dynamic_cast walks the class tree comparing
/// type names one by one; a UI layout asks that hundreds of times a frame. Main thread only, like the
/// scene.
template <class T>
class CastCache {
public:
    static T* Cast(Component* c) {
        const std::type_info* type = &typeid(*c);
        for (size_t i = Slot(type);; i = (i + 1) & (_capacity - 1)) {
            Entry& e = _entries[i];
            if (e.type == type) return e.offset == NotA ? nullptr : Apply(c, e.offset);
            if (!e.type) break;
        }
        T* t = dynamic_cast<T*>(c);
        Remember(type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : NotA);
        return t;
    }

private:
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static constexpr std::ptrdiff_t NotA = PTRDIFF_MIN;

    static T* Apply(Component* c, std::ptrdiff_t offset) {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
    static size_t Slot(const std::type_info* type) {
        return (reinterpret_cast<std::uintptr_t>(type) >> 4) & (_capacity - 1);
    }
    static void Remember(const std::type_info* type, std::ptrdiff_t offset) {
        if ((_count + 1) * 2 > _capacity) Grow();
        size_t i = Slot(type);
        while (_entries[i].type) i = (i + 1) & (_capacity - 1);
        _entries[i] = {type, offset};
        ++_count;
    }
    static void Grow() {
        Entry* old = _entries;
        const size_t oldCapacity = _capacity;
        _capacity *= 2;
        _entries = new Entry[_capacity]();  // kept for good: casts may come during exit
        _count = 0;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].type) Remember(old[i].type, old[i].offset);
        if (old != _first) delete[] old;
    }

    // Constant-initialized, so that a cast made while other statics are being set up finds them ready;
    // the first table needs no allocation (a game frame that meets a new kind allocates nothing).
    static inline Entry _first[16] = {};
    static inline size_t _capacity = 16;  // a power of two, at least twice the types known
    static inline size_t _count = 0;
    static inline Entry* _entries = _first;
};

}  // namespace detail

/// dynamic_cast<T*>(c), with the answer for each kind of component remembered; null for a null `c`.
template <class T>
T* ComponentCast(Component* c) {
    return c ? detail::CastCache<T>::Cast(c) : nullptr;
}

}  // namespace vx
