// Object templates by asset path: registered builders make them, an asynchronous load hands
// out the (shared, cached) template, and Instantiate makes a live copy in the active scene.
// Fields set on a template before instantiation reach every later copy.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Vector.h"

namespace engine {

class GameObject;

struct AssetRequest : AsyncOperation {
    std::string path;
    GameObject* asset = nullptr;  // the template, once done (null if it could not be made)
};

class Assets {
public:
    using Builder = std::function<std::unique_ptr<GameObject>()>;

    explicit Assets(SceneManager& scenes);
    ~Assets();

    void Register(std::string path, Builder builder);
    bool Has(std::string_view path) const;

    std::shared_ptr<AssetRequest> LoadAsync(std::string path);
    // Loads at once; null when unknown or the builder failed.
    GameObject* Load(std::string_view path);

    // A live copy of a template as a root of the active scene (or under the parent).
    GameObject* Instantiate(const GameObject& tmpl, Vec3 position, float rotation = 0, GameObject* parent = nullptr);

    void Advance() {  // once per frame: completes the pending loads
        if (!pending_.empty()) CompletePending();
    }
    void ClearCache();

private:
    void CompletePending();
    std::map<std::string, Builder, std::less<>> builders_;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> cache_;
    std::vector<std::shared_ptr<AssetRequest>> pending_;
    SceneManager& scenes_;
};

}  // namespace engine
