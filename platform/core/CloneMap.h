#pragma once
#include <unordered_map>

#include "platform/core/Ref.h"

namespace vx {

/// Maps objects and components of a source tree to their copies while instantiating; owns none of them
/// and lives for one copy.
class CloneMap {
public:
    /// Records `dst` as the copy of `src` (a later Add for the same `src` replaces it).
    void Add(const Tracked* src, Tracked* dst) { _map[src] = dst; }
    /// The copy of `src` when it lies inside the copied tree (nullptr if that copy is no T), else `src`
    /// itself; nullptr for nullptr.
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
