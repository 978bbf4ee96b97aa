// Base of every piece attached to a scene object: behaviours, bodies, colliders, renderers and
// UI elements. The engine calls the lifecycle hooks; derive through ComponentOf<T> to get
// cloning (for templates) and the type name for free.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/CloneMap.h"
#include "engine/core/Object.h"

namespace engine {

class ComponentFields;
class Fields;
class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    bool attached() const { return owner_ != nullptr; }  // has an object (gameObject() may be used)
    // Defined inline with GameObject (engine/core/GameObject.h), whose member it is.
    inline Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, on an object that is active in its hierarchy and part of a loaded scene.
    bool isActiveAndEnabled() const { return running_; }
    // Its object is being destroyed (the object's destroyPending(), kept here as well so that
    // the frame's passes over the behaviours need not visit every object).
    bool objectDying() const { return objectDying_; }

    virtual std::string_view TypeName() const = 0;
    virtual std::unique_ptr<Component> Clone() const = 0;
    // The three uses of a component's field description (ENGINE_FIELDS below).
    // After cloning a template: redirect references into the template to the copy.
    virtual void RemapReferences(const CloneMap&) {}
    // Lists the fields by name (state dumps of scripted play).
    virtual void ListFields(Fields&) const {}
    // Applies the fields a content file sets (ComponentFields.h).
    virtual void ReadFields(ComponentFields&) {}

    // Lifecycle, called by the engine.
    virtual void Awake() {}       // once, when the object first becomes active in a loaded scene
    virtual void OnEnable() {}    // each time it starts running (active and enabled)
    virtual void OnDisable() {}   // each time it stops running
    virtual void OnDestroy() {}   // once, before the object is deleted (only if it was awoken)

    // Physics callbacks, delivered after the physics step that produced them.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    // Which of them the component's class defines (bits below), taken when it is attached to
    // its object: delivery passes over components and objects that define none of the kind at
    // hand. Told by ComponentOf; a class of another making may define any of them.
    enum ContactCallback : uint8_t {
        kTriggerEnter2D = 1,
        kTriggerExit2D = 2,
        kCollisionEnter2D = 4,
        kCollisionExit2D = 8,
        kAllContactCallbacks = 15,
    };
    virtual unsigned ContactCallbacks() const { return kAllContactCallbacks; }
    unsigned contactCallbacks() const { return contactCallbacks_; }

private:
    friend class GameObject;
    void Attach(GameObject* owner) { owner_ = owner; }
    // Engine side of running state changes.
    void UpdateRunning();
    void RunDestroy();
    virtual void EngineStart() {}  // registration hooks for Behaviour
    virtual void EngineStop() {}

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool running_ = false;
    bool objectDying_ = false;  // set by the object with its destroyPending_
    uint8_t contactCallbacks_ = kAllContactCallbacks;  // ContactCallbacks(), once attached
};

namespace detail {
// The physics callbacks T defines or inherits from a class that defines them (the address of
// one that only Component defines has Component's type).
template <class T>
constexpr unsigned ContactCallbacksOf() {
    unsigned bits = 0;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Component::*)(Collider2D&)>)
        bits |= Component::kTriggerEnter2D;
    if (!std::is_same_v<decltype(&T::OnTriggerExit2D), void (Component::*)(Collider2D&)>)
        bits |= Component::kTriggerExit2D;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter2D), void (Component::*)(const Collision2D&)>)
        bits |= Component::kCollisionEnter2D;
    if (!std::is_same_v<decltype(&T::OnCollisionExit2D), void (Component::*)(const Collision2D&)>)
        bits |= Component::kCollisionExit2D;
    return bits;
}
}  // namespace detail

template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    unsigned ContactCallbacks() const override {
        // A class derived from Derived without a ComponentOf of its own is not Derived.
        if (typeid(*this) != typeid(Derived)) return Component::kAllContactCallbacks;
        return detail::ContactCallbacksOf<Derived>();
    }
};

// Declares the type name of a component class (used by dumps and lookups by name).
#define ENGINE_COMPONENT(Name) \
    std::string_view TypeName() const override { return #Name; }

// A component describes its fields once, by name and member, to a visitor V:
//
//   template <class V>
//   void Coin::Describe(V& v) {
//       v.Setting("pointsToAdd", pointsToAdd)  // content files may set it; dumped
//        .State("carLayer", carLayer)          // dumped; a reference is also remapped
//        .Hidden("owner", owner)               // a reference remapped but not dumped
//        .Show("count", [&] { return n; });    // dumps only: a value computed when dumped
//   }
//   ENGINE_FIELDS_OF(Coin)                     // in the .cpp (engine/core/FieldDescription.h)
//
// ENGINE_FIELDS in the class declares Describe and the three uses: state dumps (ListFields),
// template copies (RemapReferences) and content files (ReadFields). A class others derive
// from defines Describe in its header, and a derived Describe starts with Base::Describe(v).
#define ENGINE_FIELDS                                              \
    template <class V>                                             \
    void Describe(V& v);                                           \
    void ListFields(::engine::Fields& f) const override;           \
    void RemapReferences(const ::engine::CloneMap& map) override;  \
    void ReadFields(::engine::ComponentFields& f) override;

}  // namespace engine
