// The names the game gives the engine at start-up: the engine has no names of its own, so the
// window title, the data and settings folders, what HTTP requests call themselves and the
// toast for a link only a phone can open all come from here.
#pragma once

namespace game {

inline constexpr const char* kWindowTitle = "Ridgeline Rally";
// The folder under the user's data and configuration folders.
inline constexpr const char* kFolderName = "ridgeline";
inline constexpr const char* kUserAgent = "ridgeline/" RIDGELINE_VERSION;
// Shown when a link needs a phone app (the store, the social page) on a desktop.
inline constexpr const char* kPhoneOnlyToast = "This link opens on phones only";

}  // namespace game
