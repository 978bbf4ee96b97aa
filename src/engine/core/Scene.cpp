/*
 * Keeps the tree of objects of one scene, owned through its list of roots. Objects added before
 * the scene is loaded stay asleep until GoLive wakes them; later ones go live on being added.
 * Teardown runs the destroy callbacks of the roots first and frees the objects afterwards.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateObject(std::string objectName) {
    return Add(std::make_unique<GameObject>(std::move(objectName)));
}

GameObject* Scene::Add(std::unique_ptr<GameObject> object) {
    GameObject* o = object.get();
    o->parent_ = nullptr;
    o->scene_ = this;
    o->transform.ParentChanged();
    roots_.push_back(std::move(object));
    if (loaded_) o->SetLive(this, true);
    return o;
}

std::unique_ptr<GameObject> Scene::Remove(GameObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    out->scene_ = nullptr;
    return out;
}

GameObject* Scene::Find(std::string_view objectName, bool includeInactive) const {
    std::function<GameObject*(GameObject&)> walk = [&](GameObject& o) -> GameObject* {
        // An inactive object hides its whole subtree, while one waiting for destruction is only
        // passed over itself: its children are still searched.
        if (!includeInactive && !o.activeSelf()) return nullptr;
        if (o.name == objectName && !o.destroyPending()) return &o;
        for (size_t i = 0; i < o.childCount(); ++i)
            if (GameObject* f = walk(*o.GetChild(i))) return f;
        return nullptr;
    };
    for (auto& r : roots_)
        if (GameObject* f = walk(*r)) return f;
    return nullptr;
}

void Scene::GoLive() {
    // Set before the walk, so that a root added by an Awake goes live through Add.
    loaded_ = true;
    // Awake may add roots (live at once), move roots to the surviving objects or destroy them:
    // walk a snapshot and wake what is still asleep.
    std::vector<Ref<GameObject>> snapshot;
    for (auto& r : roots_) snapshot.emplace_back(r.get());
    for (auto& r : snapshot)
        if (GameObject* o = r.get(); o && !o->live_) o->SetLive(o->scene(), true);
}

void Scene::DestroyAll() {
    // By index with the size read afresh: a callback may append a root, which would invalidate an
    // iterator, and that root gets its callbacks too.
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->RunDestroyCallbacks();
    roots_.clear();
    loaded_ = false;
}

}  // namespace engine
