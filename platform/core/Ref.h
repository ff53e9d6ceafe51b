#pragma once
#include <cstddef>
#include <type_traits>

#include "platform/core/Contract.h"

namespace vx {

/// Shared liveness record of one scene object or component; outlives its owner while handles exist.
struct LifeBlock {
    /// Holders of the record: the owner's one plus one per handle; the last to let go frees it.
    int refs = 1;
    /// False once the owner is destroyed (or marked dead before it is freed).
    bool alive = true;
};

/// Base of everything in the scene that handles may point at.
class Tracked {
public:
    /// Alive from construction, with a fresh liveness record.
    Tracked() : _life(new LifeBlock) {}
    /// Not copyable: handles name one object, and a copy would be another.
    Tracked(const Tracked&) = delete;
    /// Not assignable, for the same reason.
    Tracked& operator=(const Tracked&) = delete;
    /// Every handle to the object reads as none from here on.
    virtual ~Tracked() {
        _life->alive = false;
        if (--_life->refs == 0) delete _life;
    }
    /// The liveness record handles share; never null while the object lives.
    LifeBlock* Life() const { return _life; }
    /// Marks the object as gone for every handle before its memory is released.
    void MarkDead() { _life->alive = false; }
    /// False once destroyed or marked dead; the engine marks a destroyed tree dead before freeing it.
    bool IsAlive() const { return _life->alive; }

private:
    LifeBlock* _life;
};

/// Checked handle: reads as none (null) once its target is destroyed. Main thread only. T derives from
/// Tracked; the handle keeps only the liveness record alive, never the target.
template <class T>
class Ref {
public:
    /// None.
    Ref() = default;
    /// None.
    Ref(std::nullptr_t) {}
    /// Handle to `p` (null: none); `p` must be alive.
    Ref(T* p) { Reset(p); }
    /// Same target as `o` (a destroyed one stays destroyed).
    Ref(const Ref& o) { Assign(o._p, o._b); }
    /// Handle to a base type of U's target; none when `o` reads as none.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Assign(o.Get(), o.Get() ? o.Block() : nullptr);
    }
    /// Same target as `o`; self-assignment is safe.
    Ref& operator=(const Ref& o) {
        if (o._b == _b) {  // same record (or both none): only the pointer may differ
            _p = o._p;
            return *this;
        }
        LifeBlock* b = o._b;
        T* p = o._p;  // read before Release: `o` may live in memory that Release frees
        if (b) ++b->refs;
        Release();
        _p = p;
        _b = b;
        return *this;
    }
    /// Points at `p` (null: none); `p` must be alive.
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    /// Becomes none.
    Ref& operator=(std::nullptr_t) {
        Release();
        return *this;
    }
    /// Lets go of the liveness record (freeing it when the target and every other handle are gone).
    ~Ref() { Release(); }

    /// The target, or nullptr when there is none or it has been destroyed.
    T* Get() const { return (_b && _b->alive) ? _p : nullptr; }
    /// The target; asserts that it is alive.
    T* operator->() const {
        T* p = Get();
        VX_ASSERT(p && "dereferencing a destroyed object");
        return p;
    }
    /// The target; asserts that it is alive.
    T& operator*() const { return *operator->(); }
    /// True while the target is alive.
    explicit operator bool() const { return Get() != nullptr; }
    /// True when none or destroyed.
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    /// Compares live targets; two handles to destroyed objects are equal (both none).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return Get() == o.Get();
    }
    /// True when the live target is `p` (or none and `p` is null).
    bool operator==(const T* p) const { return Get() == p; }
    /// The shared liveness record (null for a handle made as none), alive or not.
    LifeBlock* Block() const { return _b; }

    /// Handle to a derived type when the target is one, else none.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    void Reset(T* p) {
        LifeBlock* b = p ? static_cast<const Tracked*>(p)->Life() : nullptr;
        if (b == _b) {
            _p = p;
            return;
        }
        if (b) ++b->refs;
        Release();
        _p = p;
        _b = b;
    }
    void Assign(T* p, LifeBlock* b) {
        _p = p;
        _b = b;
        if (_b) ++_b->refs;
    }
    void Release() {
        if (_b && --_b->refs == 0) delete _b;
        _b = nullptr;
        _p = nullptr;
    }
    T* _p = nullptr;
    LifeBlock* _b = nullptr;
};

}  // namespace vx
