/*
 * Turns asset paths into GameObject templates and templates into live objects. Load builds a
 * template on first use and keeps it in cache_, which owns it; callers and finished requests hold
 * raw pointers into that cache. LoadAsync just queues a request, and a later Advance runs the same
 * Load for it.
 */
#include "engine/core/Assets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Assets::Assets(SceneManager& scenes) : scenes_(scenes) {}
Assets::~Assets() = default;

void Assets::Register(std::string path, Builder builder) {
    // Drops the template made by the former builder, so the next Load runs the new one; pointers
    // to the old template end here.
    cache_.erase(path);
    builders_[std::move(path)] = std::move(builder);
}

bool Assets::Has(std::string_view path) const { return builders_.find(path) != builders_.end(); }

std::shared_ptr<AssetRequest> Assets::LoadAsync(std::string path) {
    auto r = std::make_shared<AssetRequest>();
    r->path = std::move(path);
    pending_.push_back(r);
    return r;
}

GameObject* Assets::Load(std::string_view path) {
    if (auto c = cache_.find(path); c != cache_.end()) return c->second.get();
    auto b = builders_.find(path);
    if (b == builders_.end()) {
        Log::Error("asset not found: ", path);
        return nullptr;
    }
    std::unique_ptr<GameObject> made;
    try {
        made = b->second();
    } catch (const std::exception& e) {
        Log::Error("asset ", path, " failed to build: ", e.what());
    }
    // A failure is not cached: the next Load of this path runs the builder again.
    if (!made) {
        Log::Error("asset ", path, " could not be made");
        return nullptr;
    }
    GameObject* raw = made.get();
    cache_.emplace(std::string(path), std::move(made));
    return raw;
}

GameObject* Assets::Instantiate(const GameObject& tmpl, Vec3 position, float rotation, GameObject* parent) {
    auto copy = tmpl.Clone();
    GameObject* raw = copy.get();
    if (parent) {
        parent->AddChild(std::move(copy));
        raw->transform.SetPositionAndRotation(position, rotation);
        return raw;
    }
    raw->transform.SetLocalPosition(position);
    raw->transform.SetLocalRotation(rotation);
    Scene* target = scenes_.activeScene() ? scenes_.activeScene() : &scenes_.persistentScene();
    target->Add(std::move(copy));
    return raw;
}

void Assets::CompletePending() {
    // A request completes on the frame after it was made, in the order made.
    auto ready = std::move(pending_);
    // A LoadAsync made by a builder during the loop lands in the emptied pending_ and waits for
    // the next Advance.
    pending_.clear();
    for (auto& r : ready) {
        r->asset = Load(r->path);
        r->failed = r->asset == nullptr;
        r->progress = 1;
        r->isDone = true;
    }
}

void Assets::ClearCache() { cache_.clear(); }

}  // namespace engine
