#pragma once
#include <cassert>
#include <cstddef>
#include <type_traits>

namespace vx {

/// Shared liveness record of one scene object or component; outlives its owner while handles exist.
struct LifeBlock {
    int refs = 1;       // the owner holds one
    bool alive = true;  // false once the owner is destroyed
};

/// Base of everything in the scene that handles may point at.
class Tracked {
public:
    Tracked() : _life(new LifeBlock) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() {
        _life->alive = false;
        if (--_life->refs == 0) delete _life;
    }
    /// The liveness record handles share; never null while the object lives.
    LifeBlock* Life() const { return _life; }
    /// Marks the object as gone for every handle before its memory is released.
    void MarkDead() { _life->alive = false; }
    bool IsAlive() const { return _life->alive; }

private:
    LifeBlock* _life;
};

/// Checked handle: reads as none (null) once its target is destroyed. Main thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref(const Ref& o) { Assign(o._p, o._b); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) { Assign(o.Get(), o.Get() ? o.Block() : nullptr); }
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
    Ref& operator=(T* p) { Reset(p); return *this; }
    Ref& operator=(std::nullptr_t) { Release(); return *this; }
    ~Ref() { Release(); }

    /// The target, or nullptr when there is none or it has been destroyed.
    T* Get() const { return (_b && _b->alive) ? _p : nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing a destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    LifeBlock* Block() const { return _b; }

    /// Handle to a derived type when the target is one, else none.
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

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
