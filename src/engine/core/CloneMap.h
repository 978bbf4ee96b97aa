// Maps the objects and components of a template to those of its copy, so that references
// inside a template point into the copy after instantiation.
#pragma once

#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class CloneMap {
public:
    void Add(const Object* from, Object* to) { map_[from] = to; }

    // A reference into the cloned tree is redirected to the copy; one outside it stays.
    template <class T>
    void Remap(Ref<T>& r) const {
        if (T* p = r.get()) {
            auto it = map_.find(static_cast<const Object*>(p));
            if (it != map_.end()) r.Reset(dynamic_cast<T*>(it->second));
        }
    }
    template <class T>
        requires std::is_base_of_v<Object, T>
    void Remap(T*& p) const {
        if (!p) return;
        auto it = map_.find(static_cast<const Object*>(p));
        if (it != map_.end()) p = dynamic_cast<T*>(it->second);
    }

    template <class T>
    void Remap(std::vector<Ref<T>>& list) const {
        for (Ref<T>& r : list) Remap(r);
    }
    template <class T>
        requires std::is_base_of_v<Object, T>
    void Remap(std::vector<T*>& list) const {
        for (T*& p : list) Remap(p);
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// The template-copy side of a component's field description (Component.h): every reference
// among its fields is redirected to the copy; other fields are left alone.
class FieldRemap {
public:
    explicit FieldRemap(const CloneMap& map) : map_(map) {}

    template <class T>
    FieldRemap& Setting(const char*, T&& member) { return Visit(member); }
    template <class T>
    FieldRemap& State(const char*, T&& member) { return Visit(member); }
    template <class T>
    FieldRemap& Hidden(const char*, T&& member) { return Visit(member); }
    template <class F>
    FieldRemap& Show(const char*, F&&) { return *this; }

private:
    template <class T>
    FieldRemap& Visit(T& member) {
        if constexpr (requires { map_.Remap(member); }) map_.Remap(member);
        return *this;
    }

    const CloneMap& map_;
};

}  // namespace engine
