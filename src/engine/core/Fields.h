// A behaviour lists its fields by name into a JSON object, so that state dumps of any behaviour
// come from one general mechanism instead of hand-written dumps per class.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/NamedAsset.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {

class GameObject;
class Component;

inline void to_json(nlohmann::json& j, const Vec2& v) { j = nlohmann::json::array({v.x, v.y}); }
inline void to_json(nlohmann::json& j, const Vec3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }
inline void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }

std::string DescribeObject(const GameObject* o);     // the object's name, or null
std::string DescribeComponent(const Component* c);   // "Object/Type", or null

class Fields {
public:
    explicit Fields(nlohmann::json& out) : out_(out) {}

    template <class T>
    Fields& operator()(const char* name, const T& value) {
        out_[name] = Convert(value);
        return *this;
    }

    nlohmann::json& json() { return out_; }

private:
    template <class T>
    static nlohmann::json Convert(const T& v) {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<std::underlying_type_t<T>>(v);
        } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const char*>) {  // text, not its first letter
            return v ? nlohmann::json(std::string(v)) : nlohmann::json(nullptr);
        } else if constexpr (std::is_pointer_v<T>) {
            using P = std::remove_cv_t<std::remove_pointer_t<T>>;
            if (!v) return nullptr;
            if constexpr (std::is_base_of_v<GameObject, P>) return DescribeObject(v);
            else if constexpr (std::is_base_of_v<Component, P>) return DescribeComponent(v);
            else return nlohmann::json(*v);
        } else if constexpr (requires { v.get(); typename T::element_type; }) {
            return Convert(v.get());
        } else if constexpr (requires { v.get(); }) {  // Ref<T>
            return Convert(v.get());
        } else if constexpr (requires { v.begin(); v.end(); } && !std::is_convertible_v<T, std::string>) {
            nlohmann::json a = nlohmann::json::array();
            for (const auto& e : v) a.push_back(Convert(e));
            return a;
        } else {
            return nlohmann::json(v);
        }
    }

    nlohmann::json& out_;
};

// The dump side of a component's field description (Component.h): settings and state are
// listed by name, computed values are computed; hidden fields are left out.
class FieldDump {
public:
    explicit FieldDump(Fields& out) : out_(out) {}

    template <class T>
    FieldDump& Setting(const char* name, T&& member) { return Put(name, member); }
    template <class T>
    FieldDump& State(const char* name, T&& member) { return Put(name, member); }
    template <class T>
    FieldDump& Hidden(const char*, T&&) { return *this; }
    template <class F>
    FieldDump& Show(const char* name, F&& compute) {
        out_(name, compute());
        return *this;
    }

private:
    template <class T>
    FieldDump& Put(const char* name, const T& v) {
        if constexpr (IsNamedAsset<T>) {
            if (v.asset) out_(name, v.asset->name());
            else out_(name, nullptr);
        } else {
            out_(name, v);
        }
        return *this;
    }

    Fields& out_;
};

}  // namespace engine
