/*
 * Turns registered builders into loaded scenes and owns these together with one persistent scene.
 * Asynchronous requests wait in a queue stamped with their frame, and Advance completes them on a
 * later one; LoadScene goes through the same Complete without queueing. A completed load is built,
 * listed, woken and then announced to the subscribers.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    persistent_->loaded_ = true;
}

SceneManager::~SceneManager() { UnloadEverything(); }

void SceneManager::UnloadEverything() {
    pending_.clear();
    while (!scenes_.empty()) UnloadNow(scenes_.back().get());
    if (persistent_) persistent_->DestroyAll();
    // DestroyAll cleared the flag; without it, objects added here later would stay asleep.
    persistent_->loaded_ = true;
}

void SceneManager::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

std::vector<std::string> SceneManager::RegisteredNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : builders_) out.push_back(k);
    return out;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // Stamped with the current frame: a load asked for in frame 10 fails the test 10 < 10 in that
    // frame and runs in frame 11 at the earliest.
    pending_.push_back({Pending::Kind::Load, std::move(name), mode, nullptr, op, frame_});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    // The pointer is only compared with the loaded scenes on completion, so the scene may be gone
    // by then. Null matches none, and the operation still ends as done.
    pending_.push_back({Pending::Kind::Unload, scene ? scene->name() : std::string(), LoadSceneMode::Single, scene, op, frame_});
    return op;
}

bool SceneManager::LoadScene(std::string name, LoadSceneMode mode) {
    // Runs ahead of whatever is already queued.
    Pending p{Pending::Kind::Load, std::move(name), mode, nullptr, std::make_shared<AsyncOperation>(), frame_};
    return Complete(p);
}

bool SceneManager::SetActiveScene(Scene* scene) {
    for (auto& s : scenes_)
        if (s.get() == scene) { active_ = scene; return true; }
    return false;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole tree moves, not the object alone, since a scene owns roots only.
    GameObject* root = object->root();
    Scene* sc = root->scene();
    if (!sc || sc == persistent_.get()) return;
    auto owned = sc->Remove(root);
    if (!owned) return;
    owned->scene_ = persistent_.get();
    // Put in the list directly, because Add would call SetLive on an object that is only changing
    // scenes.
    persistent_->roots_.push_back(std::move(owned));
}

GameObject* SceneManager::Find(std::string_view name, bool includeInactive) const {
    for (auto& s : scenes_)
        if (GameObject* o = s->Find(name, includeInactive)) return o;
    return persistent_->Find(name, includeInactive);
}

int SceneManager::Subscribe(LoadedHandler handler) {
    int id = nextHandler_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void SceneManager::Unsubscribe(int id) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [&](auto& h) { return h.first == id; }),
                    handlers_.end());
}

void SceneManager::CompletePending() {
    // Operations complete on a frame after the one that asked for them, in the order asked.
    while (!pending_.empty() && pending_.front().frame < frame_) {
        // Taken out before it runs, since a builder, an Awake or a handler may queue more and move
        // the vector's elements. Requests queued meanwhile carry the current frame, so the loop
        // stops at them.
        Pending p = std::move(pending_.front());
        pending_.erase(pending_.begin());
        if (p.kind == Pending::Kind::Unload) {
            auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == p.scene; });
            if (it != scenes_.end()) UnloadNow(p.scene);
            p.op->isDone = true;
            p.op->progress = 1;
        } else {
            Complete(p);
        }
    }
}

bool SceneManager::Complete(Pending& p) {
    auto it = builders_.find(p.name);
    // Checked before anything is unloaded: an unknown name leaves the loaded scenes as they are.
    if (it == builders_.end()) {
        Log::Error("scene not found: ", p.name);
        p.op->failed = p.op->isDone = true;
        return false;
    }
    // The old scenes go before the builder runs, so a builder that then fails does not bring them
    // back.
    if (p.mode == LoadSceneMode::Single)
        while (!scenes_.empty()) UnloadNow(scenes_.back().get());
    auto scene = std::make_unique<Scene>(p.name);
    bool ok = false;
    // A std::exception counts like a builder returning false; the partly filled scene is freed on
    // return.
    try {
        ok = it->second(*scene);
    } catch (const std::exception& e) {
        Log::Error("scene ", p.name, " failed to build: ", e.what());
    }
    if (!ok) {
        Log::Error("scene ", p.name, " could not be loaded");
        p.op->failed = p.op->isDone = true;
        return false;
    }
    Scene* raw = scene.get();
    // Listed, and made active if it is to be, before GoLive, so that an Awake can already find it
    // through the manager. An additive load keeps an existing active scene.
    scenes_.push_back(std::move(scene));
    if (p.mode == LoadSceneMode::Single || !active_) active_ = raw;
    raw->GoLive();
    p.op->isDone = true;
    p.op->progress = 1;
    auto handlers = handlers_;  // a handler may subscribe or unsubscribe
    for (auto& [id, h] : handlers) {
        const auto key = id;  // a copy: Clang 14 cannot capture a structured binding
        // A handler removed by an earlier one in this round is skipped; one added during the round
        // first hears of the next load.
        bool still = std::any_of(handlers_.begin(), handlers_.end(), [&](auto& x) { return x.first == key; });
        if (still) h(*raw, p.mode);
    }
    return true;
}

void SceneManager::UnloadNow(Scene* scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    if (it == scenes_.end()) return;
    std::unique_ptr<Scene> owned = std::move(*it);
    // Out of the list before its destroy callbacks run, so lookups made by them no longer find it,
    // and a repeated unload returns early. If the active scene goes, the oldest one left takes
    // over.
    scenes_.erase(it);
    if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    owned->DestroyAll();
}

}  // namespace engine
