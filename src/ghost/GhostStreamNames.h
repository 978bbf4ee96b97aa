// The names a ghost cache file carries: the classes of a stored ghost and their library, as the
// platform's serialiser wrote them. They are part of the file format and stay as they are.
#pragma once

#include <string_view>

namespace ghost_stream {

inline constexpr std::string_view kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kListClassName = "Kesh.GhostMovementList";
inline constexpr std::string_view kItemClassName = "Kesh.GhostMovementItem";
inline constexpr std::string_view kItemArrayName = "Kesh.GhostMovementItem[]";
inline constexpr std::string_view kVectorClassName = "SerializableVector3";
// The generic sample list: List<Kesh.GhostMovementItem> with the item class's library.
inline constexpr std::string_view kGenericListName =
    "System.Collections.Generic.List`1[[Kesh.GhostMovementItem, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
    "PublicKeyToken=null]]";

}  // namespace ghost_stream
