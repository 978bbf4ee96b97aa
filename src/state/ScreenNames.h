// The names of the game's screens and of the commands its buttons send. A screen object is
// named after its screen and a button object after its command, so these names are also what
// scripted plays click and what the event log's "screen" and "command" events carry.
#pragma once

namespace screen {

inline constexpr const char* Title = "TitleScreen";
inline constexpr const char* Instruction = "InstructionScreen";
inline constexpr const char* Garage = "GarageScreen";
inline constexpr const char* GameMode = "GameModeScreen";
inline constexpr const char* Level = "LevelScreen";
inline constexpr const char* Game = "GameScreen";  // the race display
inline constexpr const char* Pause = "PauseScreen";
inline constexpr const char* Win = "WinScreen";
inline constexpr const char* Congratulations = "CongratulationsScreen";  // the last level won
inline constexpr const char* Lost = "LostScreen";
inline constexpr const char* Controls = "ControlsScreen";  // key and pad bindings

}  // namespace screen

namespace command {

inline constexpr const char* ToTitle = "toTitleScreenButton";
inline constexpr const char* ToInstruction = "toInstructionScreenButton";
inline constexpr const char* ToGarage = "toGarageScreenButton";
inline constexpr const char* ToGameMode = "toGameModeScreenButton";
inline constexpr const char* ToLevel = "toLevelScreenButton";
inline constexpr const char* PlayGame = "playGameButton";
inline constexpr const char* ResetLevel = "resetLevelButton";
inline constexpr const char* NextLevel = "nextLevelButton";
inline constexpr const char* Pause = "toPauseScreenButton";
inline constexpr const char* Unpause = "unpauseButton";
inline constexpr const char* Walkthrough = "WalkthroughButton";
inline constexpr const char* PlayMore = "PlayMoreButton";
inline constexpr const char* Facebook = "FacebookButton";
inline constexpr const char* Exit = "ExitButton";
inline constexpr const char* ToControls = "toControlsScreenButton";

}  // namespace command
