/*
 * Keeps a tree of owned objects and carries changes of place, activity and lifetime through it.
 * Only a root's scene pointer counts, so a child finds its scene by walking up. Attaching,
 * activating and entering a scene all end in UpdateRunning on the components concerned, after the
 * links and flags it may depend on are set. Destruction has separate steps: marking, callbacks,
 * and the release of memory by the owner.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)), transform(*this) {}

GameObject::~GameObject() {
    // Children first, then components, so that a component never outlives its object's children.
    children_.clear();
    // Left to the compiler, members would go in reverse order of declaration, components_ before
    // children_. No destroy callback is called from here; RunDestroyCallbacks does that
    // beforehand.
    components_.clear();
}

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Takes the first child of a matching name at each level and never backtracks: with two children
// "a", of which only the second has a "b", "a/b" gives null. An empty path gives null too.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part) { next = c.get(); break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDeep(std::string_view n) const {
    for (auto& c : children_) {
        if (c->name == n) return c.get();
        if (GameObject* d = c->FindDeep(n)) return d;
    }
    return nullptr;
}

GameObject* GameObject::CreateChild(std::string childName) {
    return AddChild(std::make_unique<GameObject>(std::move(childName)));
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* c = child.get();
    c->parent_ = this;
    c->scene_ = nullptr;
    c->transform.ParentChanged();
    children_.push_back(std::move(child));
    // Comes last, so that components starting up already find their parent, scene and place in the
    // list.
    if (live_) c->SetLive(scene(), true);
    return c;
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    auto out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    out->transform.ParentChanged();
    return out;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so an object cannot become its own parent either.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Pose, activity and scene are read before the detach, which cuts the parent link they are
    // worked out from.
    Vec3 wp = transform.position();
    float wr = transform.rotation();
    bool wasActive = activeInHierarchy();
    Scene* sc = scene();
    std::unique_ptr<GameObject> self;
    if (parent_) self = parent_->DetachChild(this);
    else if (sc) self = sc->Remove(this);
    if (!self) return;  // not owned by a parent or a scene: nothing to move
    if (newParent) {
        self->parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else if (sc) {
        scene_ = sc;
        sc->roots_.push_back(std::move(self));
    }
    transform.ParentChanged();
    if (worldPositionStays) transform.SetPositionAndRotation(wp, wr);
    if (wasActive != activeInHierarchy()) RefreshRunning();
}

void GameObject::ForEachDescendant(const std::function<void(GameObject&)>& fn) {
    // An index and a reference to the heap object both survive a callback that appends children.
    // The callback must not destroy the object it is given, as the walk then goes on into it.
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject& c = *children_[i];
        fn(c);
        c.ForEachDescendant(fn);
    }
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (live_) RefreshRunning();
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->Attach(this);
    // A component added to an object already marked for destruction has missed MarkDestroyPending,
    // so it takes the flag here.
    raw->objectDying_ = destroyPending_;
    raw->contactCallbacks_ = uint8_t(raw->ContactCallbacks());
    contactCallbacks_ |= raw->contactCallbacks_;
    components_.push_back(std::move(c));
    if (live_) raw->UpdateRunning();
    return raw;
}

std::unique_ptr<GameObject> GameObject::Clone() const {
    auto copy = std::make_unique<GameObject>(name);
    // References are remapped in a second pass, once the map is complete: a component on the first
    // child may point to the second, whose copy does not exist yet while the first is copied.
    CloneMap map;
    CloneInto(*copy, map);
    std::function<void(GameObject&)> remap = [&](GameObject& o) {
        for (auto& c : o.components_) c->RemapReferences(map);
        for (auto& ch : o.children_) remap(*ch);
    };
    remap(*copy);
    return copy;
}

void GameObject::CloneInto(GameObject& copy, CloneMap& map) const {
    map.Add(this, &copy);
    copy.name = name;
    copy.tag = tag;
    copy.layer = layer;
    copy.activeSelf_ = activeSelf_;
    copy.transform.CopyLocalFrom(transform);
    for (auto& c : components_) {
        auto cc = c->Clone();
        map.Add(c.get(), cc.get());
        copy.AttachComponent(std::move(cc));
    }
    for (auto& ch : children_) {
        auto cc = std::make_unique<GameObject>(ch->name);
        ch->CloneInto(*cc, map);
        copy.AddChild(std::move(cc));
    }
}

void GameObject::SetLive(Scene* sc, bool on) {
    if (!parent_) scene_ = sc;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.live_ = on;
        for (auto& ch : o.children_) mark(*ch);
    };
    // The whole subtree is marked before any component is updated, so code run by the first one
    // sees its descendants live too.
    mark(*this);
    RefreshRunning();
}

void GameObject::RefreshRunning() {
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->UpdateRunning();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshRunning();
}

// Only sets flags, with no callbacks: live() turns false at once, while live_ stays set until
// RunDestroyCallbacks.
void GameObject::MarkDestroyPending() {
    destroyPending_ = true;
    for (auto& c : components_) c->objectDying_ = true;
    for (auto& ch : children_) ch->MarkDestroyPending();
}

void GameObject::RunDestroyCallbacks() {
    destroyPending_ = true;
    for (auto& c : components_) c->objectDying_ = true;
    // Children finish before their parent's components: for P with a child C, C's components run
    // first, then P's, and each object drops live_ after its own.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroyCallbacks();
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RunDestroy();
    live_ = false;
}

}  // namespace engine
