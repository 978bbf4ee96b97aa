// Maps the objects and components of a template to those of its copy, so that references
// inside a template point into the copy after instantiation.
#pragma once

#include <unordered_map>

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
    void Remap(T*& p) const {
        if (!p) return;
        auto it = map_.find(static_cast<const Object*>(p));
        if (it != map_.end()) p = dynamic_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
