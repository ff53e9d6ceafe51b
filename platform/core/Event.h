#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace vx {

/// Multicast callback list. A handler is identified by its owner and method (or by the id Add returns);
/// removing matches the same handler added by the same owner. Raising an empty list does nothing. Handlers
/// added while the event is raised run from the next raise on; handlers removed while it is raised and not
/// reached yet do not run. A handler whose owner was destroyed is skipped and dropped. Raising allocates
/// nothing: each handler lives in its own entry, which stays put while the list grows or is pruned, and
/// removed entries are pruned only after the outermost raise. Main thread only.
template <class... Args>
class Event {
public:
    /// A free handler; it may add or remove handlers (itself too) while it runs.
    using Handler = std::function<void(Args...)>;

    /// Adds a member function of `owner`; the pair identifies the handler for Remove.
    template <class O>
    void Add(O* owner, void (O::*method)(Args...)) {
        Entry e;
        e.owner = owner;
        SetKey(e, method);
        if constexpr (std::is_base_of_v<Tracked, O>) e.life = Ref<Tracked>(static_cast<Tracked*>(owner));
        e.tracked = std::is_base_of_v<Tracked, O>;
        e.fn = [owner, method](Args... a) { (owner->*method)(a...); };
        Push(std::move(e));
    }
    /// Removes one handler added with this `owner` and `method`; nothing when there is none.
    template <class O>
    void Remove(O* owner, void (O::*method)(Args...)) {
        Entry probe;
        SetKey(probe, method);
        for (auto& e : _entries)
            if (!e->dead && e->owner == owner && e->hasKey &&
                std::memcmp(e->key, probe.key, sizeof e->key) == 0) {
                e->dead = true;
                break;  // one removal per call, like one addition per call
            }
        Compact();
    }
    /// Adds a free handler, optionally tied to `owner` (skipped once the owner is destroyed). Returns an id.
    int Add(Handler fn, Tracked* owner = nullptr) {
        Entry e;
        e.fn = std::move(fn);
        e.owner = owner;
        if (owner) {
            e.life = Ref<Tracked>(owner);
            e.tracked = true;
        }
        e.id = _nextId++;
        const int id = e.id;
        Push(std::move(e));
        return id;
    }
    /// Removes the free handler with this id from Add; nothing for an unknown id.
    void Remove(int id) {
        for (auto& e : _entries)
            if (e->id == id) e->dead = true;
        Compact();
    }
    /// Removes every handler of `owner`.
    void RemoveAll(const void* owner) {
        for (auto& e : _entries)
            if (e->owner == owner) e->dead = true;
        Compact();
    }
    /// Removes every handler; those not reached yet by a running Raise do not run.
    void Clear() {
        for (auto& e : _entries) e->dead = true;
        Compact();
    }
    /// Calls every live handler in the order added, in this call. An exception from a handler is not caught:
    /// it leaves Raise and the remaining handlers do not run; the list stays consistent.
    void Raise(Args... args) {
        // Also on an exception: the nesting depth comes back down, so removed handlers are still pruned.
        struct Depth {
            Event& e;
            ~Depth() {
                --e._depth;
                e.Compact();
            }
        };
        ++_depth;
        Depth depth{*this};
        const size_t n = _entries.size();
        for (size_t i = 0; i < n; ++i) {
            // The entry itself, not the slot: a handler that adds handlers may move the slots, never the
            // entries, and no entry is freed before the outermost raise ends.
            Entry& e = *_entries[i];
            if (e.dead) continue;
            if (e.tracked && !e.life) {
                e.dead = true;
                continue;
            }
            e.fn(args...);
        }
    }
    /// Number of handlers not removed (owners destroyed since the last Raise still count).
    int Count() const {
        int n = 0;
        for (const auto& e : _entries) n += e->dead ? 0 : 1;
        return n;
    }
    /// No handler is left.
    bool Empty() const { return Count() == 0; }
    /// Entries held, removed ones included until they are pruned after the outermost Raise (tests).
    size_t Slots() const { return _entries.size(); }

private:
    struct Entry {
        Handler fn;
        const void* owner = nullptr;
        Ref<Tracked> life;
        bool tracked = false;
        char key[2 * sizeof(void*)] = {};
        bool hasKey = false;
        int id = 0;
        bool dead = false;
    };
    template <class M>
    static void SetKey(Entry& e, M method) {
        static_assert(sizeof(M) <= sizeof(e.key));
        std::memcpy(e.key, &method, sizeof(M));
        e.hasKey = true;
    }
    void Push(Entry e) { _entries.push_back(std::make_unique<Entry>(std::move(e))); }
    // Pruning keeps the list's capacity, so adding after a removal allocates only the new entry.
    void Compact() {
        if (_depth == 0) std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return e->dead; });
    }
    std::vector<std::unique_ptr<Entry>> _entries;
    int _depth = 0;
    int _nextId = 1;
};

}  // namespace vx
