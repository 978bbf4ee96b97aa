#include "camera/CameraComponents.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "camera/BackgroundScroll.h"
#include "camera/CameraController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace camera {

namespace {

using nlohmann::json;

// Reads one component's fields from content, keeping the first fault.
class ContentFields {
public:
    ContentFields(engine::GameObject& object, const json& fields) : object_(object), fields_(fields) {
        if (!fields_.is_null() && !fields_.is_object()) error_ = "fields must be an object";
    }

    void Number(const char* name, float& out) {
        const json* v = Take(name);
        if (!v) return;
        if (!v->is_number()) return Fail(name, "must be a number");
        out = v->get<float>();
    }
    // A child path relative to the object; T is the component wanted on that child.
    template <class T>
    void Child(const char* name, engine::Ref<T>& out) {
        const json* v = Take(name);
        if (!v) return;
        if (v->is_null()) return out.Reset();
        if (!v->is_string()) return Fail(name, "must be a child path");
        engine::GameObject* child = object_.Find(v->get<std::string>());
        if (!child) return Fail(name, "no child '" + v->get<std::string>() + "'");
        T* t = nullptr;
        if constexpr (std::is_same_v<T, engine::GameObject>) t = child;
        else t = child->GetComponent<T>();
        if (!t) return Fail(name, "child '" + v->get<std::string>() + "' has no suitable component");
        out = t;
    }
    void Fail(const char* name, const std::string& what) {
        if (error_.empty()) error_ = std::string("field '") + name + "' " + what;
    }
    // Empty when every field was known and valid.
    std::string Finish() const {
        if (error_.empty() && fields_.is_object())
            for (auto it = fields_.begin(); it != fields_.end(); ++it)
                if (!used_.count(it.key())) return "unknown field '" + it.key() + "'";
        return error_;
    }

private:
    const json* Take(const char* name) {
        if (!error_.empty() || !fields_.is_object()) return nullptr;
        auto it = fields_.find(name);
        if (it == fields_.end()) return nullptr;
        used_.insert(name);
        return &*it;
    }

    engine::GameObject& object_;
    const json& fields_;
    std::set<std::string> used_;
    std::string error_;
};

template <class T, class Apply>
void Add(const char* typeName, Apply apply) {
    engine::ComponentRegistry::Instance().Register(typeName, [apply](engine::GameObject& o, const json& fields) {
        T probe;
        ContentFields f(o, fields);
        apply(f, probe);
        std::string err = f.Finish();
        if (!err.empty()) return err;
        o.AddComponent<T>(probe);
        return std::string();
    });
}

}  // namespace

void RegisterCameraComponents() {
    Add<CameraController>("CameraController", [](ContentFields& f, CameraController& c) {
        f.Number("posZ", c.posZ);
        f.Number("minCamOrtSize", c.minCamOrtSize);
        f.Number("maxCamOrtSize", c.maxCamOrtSize);
        f.Child("wind", c.wind);
    });
    Add<BackgroundScroll>("BackgroundScroll", [](ContentFields& f, BackgroundScroll& b) {
        f.Child("tr1", b.tr1);
        f.Child("tr2", b.tr2);
        f.Number("speedDivider", b.speedDivider);
        if (b.speedDivider == 0) f.Fail("speedDivider", "must not be 0");
    });
}

}  // namespace camera
