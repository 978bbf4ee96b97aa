// Base of everything the scene graph owns (objects and components): gives each a life token
// so that Ref<T> can tell a destroyed target from a live one instead of dangling.
#pragma once

#include <memory>

namespace engine {

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    // A copy is a new object with a life of its own.
    Object(const Object&) : life_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::weak_ptr<char> LifeToken() const { return life_; }

private:
    std::shared_ptr<char> life_;
};

// A non-owning reference to a scene object or component that reads as null once its target is
// destroyed, the way game code expects of a reference to a removed object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U> Ref(const Ref<U>& o) { Reset(o.get()); }

    void Reset(T* p = nullptr) {
        ptr_ = p;
        token_ = p ? static_cast<const Object*>(p)->LifeToken() : std::weak_ptr<char>{};
    }
    Ref& operator=(T* p) { Reset(p); return *this; }
    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
