// A field that holds a shared asset found by name (a sound clip; T has name()): content files give the name,
// dumps show it (or null), and `find` turns a name into the asset (null when unknown).
//
//   v.Setting("sound", engine::ByName(sound, "clip", vehicle::VehicleClip));
#pragma once

#include <memory>
#include <string_view>

namespace engine {

template <class T>
struct NamedAsset {
    std::shared_ptr<T>& asset;
    const char* kind;  // for messages: "unknown clip 'x'"
    std::shared_ptr<T> (*find)(std::string_view name);
};

template <class T>
inline constexpr bool IsNamedAsset = false;
template <class T>
inline constexpr bool IsNamedAsset<NamedAsset<T>> = true;

template <class T>
NamedAsset<T> ByName(std::shared_ptr<T>& asset, const char* kind, std::shared_ptr<T> (*find)(std::string_view)) {
    return {asset, kind, find};
}

}  // namespace engine
