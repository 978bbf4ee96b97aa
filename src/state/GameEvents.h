// The names of the events the game writes to the event log, for the code that writes them and
// for the tools that read a log. The fields of each are described in docs/events.md; the
// engine's own events are in engine/core/EngineEvents.h.
#pragma once

namespace events {

// Start-up and menus
inline constexpr const char* RandomSeed = "random_seed";
inline constexpr const char* SceneLoaded = "scene_loaded";
inline constexpr const char* Screen = "screen";
inline constexpr const char* Command = "command";
inline constexpr const char* Save = "save";
inline constexpr const char* Banner = "banner";
inline constexpr const char* Focus = "focus";
inline constexpr const char* Pause = "pause";
inline constexpr const char* Unpause = "unpause";

// Garage, level and mode choice, sound switches
inline constexpr const char* Purchase = "purchase";
inline constexpr const char* Upgrade = "upgrade";
inline constexpr const char* Mode = "mode";
inline constexpr const char* LevelChosen = "level_chosen";
inline constexpr const char* Page = "page";
inline constexpr const char* Sound = "sound";

// A run
inline constexpr const char* RunStart = "run_start";
inline constexpr const char* LoadFailed = "load_failed";
inline constexpr const char* CarPlaced = "car_placed";
inline constexpr const char* CountdownStart = "countdown_start";
inline constexpr const char* Countdown = "countdown";
inline constexpr const char* Progress = "progress";
inline constexpr const char* Coin = "coin";
inline constexpr const char* Flip = "flip";
inline constexpr const char* Nitro = "nitro";
inline constexpr const char* Finish = "finish";
inline constexpr const char* Death = "death";
inline constexpr const char* ClockWarning = "clock_warning";
inline constexpr const char* TimeLimit = "time_limit";
inline constexpr const char* RunEnd = "run_end";

// Ghosts
inline constexpr const char* GhostMove = "ghost_move";
inline constexpr const char* GhostHidden = "ghost_hidden";
inline constexpr const char* GhostRun = "ghost_run";
inline constexpr const char* GhostSaved = "ghost_saved";

// Desktop: game pads, help, bindings
inline constexpr const char* Pad = "pad";
inline constexpr const char* Rumble = "rumble";
inline constexpr const char* Help = "help";
inline constexpr const char* Bindings = "bindings";
// Publisher services
inline constexpr const char* Feed = "feed";
inline constexpr const char* PromoShown = "promo_shown";
inline constexpr const char* Link = "link";
inline constexpr const char* Ad = "ad";

// Scripted play
inline constexpr const char* Script = "script";

// The career simulator (ridgeline sim --career)
inline constexpr const char* CareerRace = "career_race";
inline constexpr const char* CareerStall = "career_stall";
inline constexpr const char* CareerEnd = "career_end";

}  // namespace events
