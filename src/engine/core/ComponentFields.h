// Applies a content file's fields to a component being attached by name. It is the content
// side of a component's field description (Describe, see Component.h): each Setting is read
// into its member with the checks of FieldReader, child references are resolved by path from
// the object, and every fault is noted in the file's FieldReader under the component's path
// ("content/cars/Car1.json: behaviours[0].fields.wF_Body: no child 'Wheel'"), including a field
// nobody read, so a misspelt name is an error instead of being silently ignored.
//
//   RegisterComponent<Coin>("Coin");   // the Settings of Coin::Describe
#pragma once

#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/NamedAsset.h"
#include "engine/core/Object.h"

namespace engine {

class ComponentFields {
public:
    using json = nlohmann::json;

    // fields: the component's object of fields as written (null: none); path: where it stands
    // in its file ("behaviours[2].fields"); object: where child paths start.
    ComponentFields(FieldReader& reader, std::string path, GameObject& object, const json& fields);
    ComponentFields(FieldReader&, std::string, GameObject&, const json&&) = delete;  // fields are referenced

    // The visitor of Describe: settings are read, the rest is not for content files.
    template <class T>
    ComponentFields& Setting(const char* name, T&& member) {
        Read(name, member);
        return *this;
    }
    template <class T>
    ComponentFields& State(const char*, T&&) { return *this; }
    template <class T>
    ComponentFields& Hidden(const char*, T&&) { return *this; }
    template <class F>
    ComponentFields& Show(const char*, F&&) { return *this; }

    // Typed reads; a field left out keeps the member's value.
    template <class T>
    void Number(const char* name, T& out) {
        const json* v = Take(name);
        if (!v) return;
        if constexpr (std::is_integral_v<T>) {
            constexpr double lo = std::max<double>(std::numeric_limits<T>::lowest(), std::numeric_limits<int>::lowest());
            constexpr double hi = std::min<double>(std::numeric_limits<T>::max(), std::numeric_limits<int>::max());
            out = T(reader_.Integer(fields_, path_, name, int(out), int(lo), int(hi)));
        } else {
            out = T(reader_.Number(fields_, path_, name, double(out), -double(std::numeric_limits<float>::max()),
                                   double(std::numeric_limits<float>::max())));
        }
    }
    void Bool(const char* name, bool& out);
    void String(const char* name, std::string& out);
    void Colour(const char* name, Color& out);
    void Point(const char* name, Vec2& out);
    // A child path relative to the object ("Body/Art"); T is the component wanted on that child
    // (or GameObject for the child itself). null clears the reference.
    template <class T>
    void Child(const char* name, Ref<T>& out) {
        const json* v = Take(name);
        if (!v) return;
        if (v->is_null()) return out.Reset();
        if (T* t = Resolve<T>(FieldReader::Join(path_, name), *v)) out = t;
    }
    template <class T>
    void Children(const char* name, std::vector<Ref<T>>& out) {
        const json* v = Take(name);
        if (!v) return;
        if (!v->is_array()) return Fail(name, "not a list of child paths");
        out.clear();
        for (size_t i = 0; i < v->size(); ++i)
            if (T* t = Resolve<T>(FieldReader::Index(FieldReader::Join(path_, name), i), (*v)[i])) out.emplace_back(t);
    }
    // An asset by name (a clip): null clears it, an unknown name is a fault.
    template <class T>
    void Named(const char* name, NamedAsset<T> asset) {
        const json* v = Take(name);
        if (!v) return;
        if (v->is_null()) return asset.asset.reset();
        if (!v->is_string()) return Fail(name, "not a name");
        const std::string wanted = v->get<std::string>();
        asset.asset = asset.find(wanted);
        if (!asset.asset) Fail(name, "unknown " + std::string(asset.kind) + " '" + wanted + "'");
    }

    // The raw value of a field for readers of other kinds (null when absent); taking it marks
    // the field as read.
    const json* Take(const char* name);
    bool Has(const char* name) const;
    void Fail(const char* name, const std::string& what);
    // Notes every field nobody read; call once after reading.
    void Finish();
    // No fault noted since this component's reading began.
    bool ok() const { return reader_.errors().size() == errorsBefore_; }
    GameObject& object() const { return object_; }

private:
    template <class T>
    void Read(const char* name, T& out) {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, bool>) Bool(name, out);
        else if constexpr (std::is_arithmetic_v<U>) Number(name, out);
        else if constexpr (std::is_same_v<U, std::string>) String(name, out);
        else if constexpr (std::is_same_v<U, Color>) Colour(name, out);
        else if constexpr (std::is_same_v<U, Vec2>) Point(name, out);
        else if constexpr (requires { Child(name, out); }) Child(name, out);
        else if constexpr (requires { Children(name, out); }) Children(name, out);
        else if constexpr (requires { Named(name, out); }) Named(name, out);
        else static_assert(sizeof(U) == 0, "no content reader for this field type");
    }
    template <class T>
    T* Resolve(const std::string& path, const json& v) {
        GameObject* child = FindChild(path, v);
        if (!child) return nullptr;
        T* t = nullptr;
        if constexpr (std::is_same_v<T, GameObject>) t = child;
        else t = child->GetComponent<T>();
        if (!t) reader_.Error(path, "child '" + v.get<std::string>() + "' has no suitable component");
        return t;
    }
    GameObject* FindChild(const std::string& path, const json& v);

    FieldReader& reader_;
    std::string path_;
    GameObject& object_;
    const json& fields_;
    std::set<std::string> used_;
    size_t errorsBefore_;
};

// Registers a component type for content: the settings of its Describe, then `more` (checks
// and fields of content alone, `void(ComponentFields&, T&)`), are applied to a fresh component,
// and only a fault-free one is attached.
template <class T, class More>
void RegisterComponent(const char* typeName, More more) {
    ComponentRegistry::Instance().Register(typeName, [more](GameObject& o, ComponentFields& f) {
        T probe;
        probe.ReadFields(f);
        more(f, probe);
        f.Finish();
        if (f.ok()) o.AddComponent<T>(probe);
    });
}
template <class T>
void RegisterComponent(const char* typeName) {
    RegisterComponent<T>(typeName, [](ComponentFields&, T&) {});
}

}  // namespace engine
