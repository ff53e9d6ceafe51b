#pragma once
#include <vector>

namespace vx {

/// Lists of live items that remember their own slot (an int field, -1 when not listed), so that adding
/// and removing cost no search. Used by the systems that walk their enabled components each frame.
template <class T>
void SlotListAdd(std::vector<T*>& list, T* item, int T::*slot) {
    if (item->*slot >= 0) return;
    item->*slot = static_cast<int>(list.size());
    list.push_back(item);
}

/// Removes `item`; with `keepOrder` the later items move up one (slower, keeps the order of adding),
/// otherwise the last item takes its place.
template <class T>
void SlotListRemove(std::vector<T*>& list, T* item, int T::*slot, bool keepOrder) {
    const int at = item->*slot;
    if (at < 0) return;
    const size_t i = static_cast<size_t>(at);
    if (keepOrder) {
        list.erase(list.begin() + at);
        for (size_t k = i; k < list.size(); ++k) list[k]->*slot = static_cast<int>(k);
    } else {
        list[i] = list.back();
        list[i]->*slot = at;
        list.pop_back();
    }
    item->*slot = -1;
}

}  // namespace vx
