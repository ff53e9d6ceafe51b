#pragma once
#include <unordered_map>

#include "platform/core/Ref.h"

namespace vx {

/// Maps objects and components of a source tree to their copies while instantiating.
class CloneMap {
public:
    void Add(const Tracked* src, Tracked* dst) { _map[src] = dst; }
    /// The copy of `src` when it lies inside the copied tree, else `src` itself.
    template <class T>
    T* Map(T* src) const {
        if (!src) return nullptr;
        auto it = _map.find(src);
        return it == _map.end() ? src : dynamic_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Tracked*, Tracked*> _map;
};

}  // namespace vx
