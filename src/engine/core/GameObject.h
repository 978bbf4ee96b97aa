// A named node of the scene graph: layer, tag, active flag, transform, components and ordered
// children. Objects are owned by their parent, or by their scene when they are roots.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectLayer.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    ObjectLayer layer;
    Transform transform;

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    Scene* scene() const;
    GameObject* root();
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // A direct child by name; "a/b" walks down a path of names.
    GameObject* Find(std::string_view path) const;
    // The first descendant (depth first, in child order) with this name.
    GameObject* FindDeep(std::string_view name) const;
    GameObject* CreateChild(std::string childName);
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    // Moves this object under a new parent (null: to the root of its scene).
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    void ForEachDescendant(const std::function<void(GameObject&)>& fn);

    // Active state.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    // Part of a loaded scene (not a template), and not yet destroyed.
    bool live() const { return live_ && !destroyPending_; }
    bool destroyPending() const { return destroyPending_; }

    // Components.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren() const {
        std::vector<T*> out;
        CollectInChildren(out);
        return out;
    }
    Component* GetComponentByName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The physics callbacks any of its components defines (Component::ContactCallbacks).
    unsigned contactCallbacks() const { return contactCallbacks_; }
    Component* AttachComponent(std::unique_ptr<Component> c);

    // A deep copy (not live): children, components (through Clone) and references remapped.
    std::unique_ptr<GameObject> Clone() const;

private:
    friend class Scene;
    friend class SceneManager;
    friend class Application;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren(out);
    }
    void CloneInto(GameObject& copy, CloneMap& map) const;
    void SetLive(Scene* scene, bool live);       // enters or leaves a loaded scene
    void RefreshRunning();                        // re-evaluates every component below
    void MarkDestroyPending();
    void RunDestroyCallbacks();
    std::unique_ptr<GameObject> DetachChild(GameObject* child);

    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool live_ = false;
    bool destroyPending_ = false;
    uint8_t contactCallbacks_ = 0;
};

inline Transform& Component::transform() const { return owner_->transform; }

}  // namespace engine
