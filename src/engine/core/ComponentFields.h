// Applies a content file's fields to a component being attached by name: typed reads, child
// references by path, and the first fault reported as one line — including a field nobody
// read, so a misspelt name in a content file is an error instead of being silently ignored.
//
//   RegisterComponent<Coin>("Coin", [](ComponentFields& f, Coin& c) { f.Number("points", c.points); });
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class ComponentFields {
public:
    using json = nlohmann::json;

    // object: where child paths start. Null fields (none given) are fine.
    ComponentFields(GameObject& object, const json& fields) : object_(object), fields_(fields) {
        if (!fields_.is_null() && !fields_.is_object()) error_ = "fields must be an object";
    }

    template <class T>
    void Number(const char* name, T& out) {
        const json* v = Take(name);
        if (!v) return;
        if (!v->is_number()) return Fail(name, "must be a number");
        if constexpr (std::is_integral_v<T>) {
            if (!v->is_number_integer()) return Fail(name, "must be a whole number");
            const bool fits = v->is_number_unsigned()
                                  ? std::in_range<T>(v->get<std::uint64_t>())
                                  : std::in_range<T>(v->get<std::int64_t>());
            if (!fits) return Fail(name, "is out of range");
        } else {
            const double d = v->get<double>();
            if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<T>::max()))
                return Fail(name, "is out of range");
        }
        out = v->get<T>();
    }
    void Bool(const char* name, bool& out) {
        const json* v = Take(name);
        if (!v) return;
        if (!v->is_boolean()) return Fail(name, "must be true or false");
        out = v->get<bool>();
    }
    void String(const char* name, std::string& out) {
        const json* v = Take(name);
        if (!v) return;
        if (!v->is_string()) return Fail(name, "must be a text");
        out = v->get<std::string>();
    }
    // A child path relative to the object ("Body/Art"); T is the component wanted on that child
    // (or GameObject for the child itself). null clears the reference.
    template <class T>
    void Child(const char* name, Ref<T>& out) {
        const json* v = Take(name);
        if (!v) return;
        if (v->is_null()) return out.Reset();
        if (T* t = Resolve<T>(name, *v)) out = t;
    }
    template <class T>
    void Children(const char* name, std::vector<Ref<T>>& out) {
        const json* v = Take(name);
        if (!v) return;
        if (!v->is_array()) return Fail(name, "must be a list of child paths");
        out.clear();
        for (const json& e : *v)
            if (T* t = Resolve<T>(name, e)) out.emplace_back(t);
    }

    // The raw value of a field for readers of other kinds (null when absent or after a fault);
    // taking it marks the field as read.
    const json* Take(const char* name) {
        if (!error_.empty() || !fields_.is_object()) return nullptr;
        auto it = fields_.find(name);
        if (it == fields_.end()) return nullptr;
        used_.insert(name);
        return &*it;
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
    GameObject& object() const { return object_; }

private:
    template <class T>
    T* Resolve(const char* name, const json& v) {
        if (!v.is_string()) {
            Fail(name, "must be a child path");
            return nullptr;
        }
        const std::string path = v.get<std::string>();
        GameObject* child = object_.Find(path);
        if (!child) {
            Fail(name, "no child '" + path + "'");
            return nullptr;
        }
        T* t = nullptr;
        if constexpr (std::is_same_v<T, GameObject>) t = child;
        else t = child->GetComponent<T>();
        if (!t) Fail(name, "child '" + path + "' has no suitable component");
        return t;
    }

    GameObject& object_;
    const json& fields_;
    std::set<std::string> used_;
    std::string error_;
};

// Registers a component type for content: the fields are applied to a fresh component first,
// and only a fault-free one is attached.
template <class T, class Apply>
void RegisterComponent(const char* typeName, Apply apply) {
    ComponentRegistry::Instance().Register(typeName, [apply](GameObject& o, const nlohmann::json& fields) {
        T probe;
        ComponentFields f(o, fields);
        apply(f, probe);
        std::string err = f.Finish();
        if (!err.empty()) return err;  // nothing attached
        o.AddComponent<T>(probe);
        return std::string();
    });
}

}  // namespace engine
