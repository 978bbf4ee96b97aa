// Loads scenes from registered builders, asynchronously (they complete on a later frame), in
// "single" mode (replacing every loaded scene but the surviving objects) or additively, and
// tells subscribers when a scene has loaded.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene or asset operation.
struct AsyncOperation {
    bool isDone = false;
    bool failed = false;
    float progress = 0;
};

class SceneManager {
public:
    using Builder = std::function<bool(Scene&)>;  // fills the scene; false: it could not
    using LoadedHandler = std::function<void(Scene&, LoadSceneMode)>;

    SceneManager();
    ~SceneManager();

    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;
    std::vector<std::string> RegisteredNames() const;

    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // Loads at once (start-up and tests); false when unknown or its builder failed.
    bool LoadScene(std::string name, LoadSceneMode mode = LoadSceneMode::Single);

    Scene* activeScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes_; }
    // The scene of the objects that survive scene changes.
    Scene& persistentScene() { return *persistent_; }
    void DontDestroyOnLoad(GameObject* object);

    // The first live object with this name in the loaded scenes (active ones unless asked).
    GameObject* Find(std::string_view name, bool includeInactive = false) const;

    int Subscribe(LoadedHandler handler);
    void Unsubscribe(int id);

    // Called once per frame by the application: advances pending operations.
    void Advance(long frame) {
        frame_ = frame;
        if (!pending_.empty()) CompletePending();
    }
    bool Busy() const { return !pending_.empty(); }
    // Unloads every scene, the surviving objects included (shutdown).
    void UnloadEverything();

private:
    void CompletePending();  // the operations asked for before this frame
    struct Pending {
        enum class Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
        Scene* scene;
        std::shared_ptr<AsyncOperation> op;
        long frame;  // asked during this frame
    };
    bool Complete(Pending& p);
    void UnloadNow(Scene* scene);

    std::map<std::string, Builder, std::less<>> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<std::pair<int, LoadedHandler>> handlers_;
    int nextHandler_ = 1;
    long frame_ = 0;
};

}  // namespace engine
