#pragma once
#include <span>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"

namespace vx {

/// How a listed component leaves its list.
enum class ListRemoval {
    KeepOrder,  ///< later items move up one: the list stays in the order of enabling
    SwapLast    ///< the last item takes the freed place: no shifting, order not kept
};

/// Base of a component type T whose active and enabled instances are kept in one list per type, for the
/// systems that walk them each frame. It joins the list on OnEnable and leaves it on OnDisable and on
/// destruction; the component remembers its own place, so joining and leaving cost no search. `Base` is
/// the component class T derives from otherwise (a type listed in two lists derives from a listed base).
template <class T, ListRemoval Removal, class Base = Component>
class ListedComponent : public Base {
    static_assert(std::is_base_of_v<Component, Base>, "a listed component is a component");

public:
    /// Joins the list after the base did whatever it does on enabling.
    void OnEnable() override {
        Base::OnEnable();
        Join();
    }
    /// Leaves the list before the base does whatever it does on disabling.
    void OnDisable() override {
        Leave();
        Base::OnDisable();
    }
    /// Leaves the list (a component destroyed while enabled).
    ~ListedComponent() override { Leave(); }

protected:
    /// Every active and enabled T (in the order of enabling with KeepOrder). Main thread only.
    static std::span<T* const> Listed() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }

    void Join() {
        if (_listedAt >= 0) return;
        std::vector<T*>& items = Items();
        _listedAt = static_cast<int>(items.size());
        items.push_back(static_cast<T*>(this));
    }

    // Touches only other (live) items through the list: this one may be half destroyed already.
    void Leave() {
        if (_listedAt < 0) return;
        std::vector<T*>& items = Items();
        const size_t at = static_cast<size_t>(_listedAt);
        if constexpr (Removal == ListRemoval::KeepOrder) {
            items.erase(items.begin() + _listedAt);
            for (size_t k = at; k < items.size(); ++k) PlaceOf(items[k]) = static_cast<int>(k);
        } else {
            if (at + 1 < items.size()) {
                items[at] = items.back();
                PlaceOf(items[at]) = _listedAt;
            }
            items.pop_back();
        }
        _listedAt = -1;
    }

    static int& PlaceOf(T* item) { return static_cast<ListedComponent*>(item)->_listedAt; }

    int _listedAt = -1;  // index in Items(), -1 when not listed
};

}  // namespace vx
