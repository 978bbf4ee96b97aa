// Base of everything the scene graph owns (objects and components): gives each a life in the
// process's LifeTable so that Ref<T> can tell a destroyed target from a live one instead of
// dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/LifeTable.h"
#include "engine/core/ObjectHeap.h"

namespace engine {

class Object {
public:
    Object() : life_(LifeTable::Acquire()) {}
    // A copy is a new object with a life of its own.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { LifeTable::Release(life_); }

    LifeTable::Life life() const { return life_; }

    // Objects and components are allocated apart from everything else (ObjectHeap).
    static void* operator new(size_t size) { return ObjectHeap::Allocate(size); }
    static void operator delete(void* p, size_t size) { ObjectHeap::Free(p, size); }
    static void* operator new(size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, size_t, std::align_val_t a) { ::operator delete(p, a); }

private:
    LifeTable::Life life_;
};

// A non-owning reference to a scene object or component that reads as null once its target is
// destroyed, the way game code expects of a reference to a removed object. Reading it compares
// the generation it remembers with the target's counter in the LifeTable; it never reads the
// target itself. A moved-from Ref is null.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref(const Ref&) = default;
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), life_(o.life_) { o.Reset(); }
    template <class U> Ref(const Ref<U>& o) {
        if (U* p = o.get()) {
            ptr_ = p;
            life_ = o.life_;
        }
    }
    Ref& operator=(const Ref&) = default;
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            ptr_ = o.ptr_;
            life_ = o.life_;
            o.Reset();
        }
        return *this;
    }

    void Reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? static_cast<const Object*>(p)->life() : LifeTable::Life{};
    }
    Ref& operator=(T* p) { Reset(p); return *this; }
    T* get() const { return LifeTable::Alive(life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return LifeTable::Alive(life_); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U> friend class Ref;

    T* ptr_ = nullptr;
    LifeTable::Life life_;
};

}  // namespace engine
