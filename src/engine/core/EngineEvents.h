// The names of the events the engine itself writes to the event log. The fields of each are
// described in docs/events.md.
#pragma once

namespace engine::events {

inline constexpr const char* Pointer = "pointer";  // a UI element took a pointer event
inline constexpr const char* OpenUrl = "open_url";
inline constexpr const char* Toast = "toast";
inline constexpr const char* Quit = "quit";

}  // namespace engine::events
