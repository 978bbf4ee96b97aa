// A loaded scene: a name and its root objects, in order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool loaded() const { return loaded_; }

    // Builders and behaviours add roots here. Added to a loaded scene, an object goes live
    // (Awake, OnEnable) at once.
    GameObject* CreateObject(std::string objectName);
    GameObject* Add(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Remove(GameObject* root);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // The first object with this name, depth first through the roots in order.
    GameObject* Find(std::string_view objectName, bool includeInactive = false) const;

private:
    friend class SceneManager;
    friend class GameObject;
    void GoLive();
    void DestroyAll();

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool loaded_ = false;
};

}  // namespace engine
