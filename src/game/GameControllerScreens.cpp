/*
 * Switches screens, routes button commands and stops or resumes the game. A click reaches
 * OnClickBtnName, which tries the command table first and then the behaviours of the visible
 * screens. Most navigation ends in ShowScreen, which saves, swaps the visible screen and, for any
 * screen but Pause, also ends a pause. Pausing and losing focus stop the same things (tweens, race
 * timer, sound and time scale), and pauseOn and noFocus keep the two from undoing each other.
 */
#include "game/GameController.h"

#include "engine/core/Application.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/OsServices.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Cursor.h"
#include "game/FlowServices.h"
#include "publisher/Kesh_Controller.h"
#include "state/GameEvents.h"
#include "state/ScreenNames.h"
#include "ui/GameScreen.h"
#include "ui/screens/ScreenBehaviour.h"

using engine::Log;

// ---------------------------------------------------------------- screens and commands

void GameController::ShowScreen(const std::string& val, bool hide) {
    SaveProgress();
    if (hide) HideScreens();
    if (engine::GameObject* s = GetScreen(val)) {
        // Read after the hiding step: with hide set, even the screen that was already open is
        // closed first and gets OnShow again. Without it, an open screen is not told twice.
        bool wasShown = s->activeSelf();
        s->SetActive(true);
        engine::EventLog::Emit(events::Screen, {{"name", val}});
        if (!wasShown)
            for (auto* b : s->GetComponents<ScreenBehaviour>()) b->OnShow();
    }
    if (val == screen::Pause) return;
    // Going from a pause to another screen means the race was given up. This has to be noted
    // before UnpauseGame clears pauseOn. UnpauseGame also restarts the race timer, which is why
    // PauseTimer follows it.
    if (pauseOn) abandoned = true;
    UnpauseGame();
    gameRunning = false;
    if (gameScreen) gameScreen->PauseTimer();
}

void GameController::HideScreens() {
    for (auto& s : screens)
        if (s) Hide(*s);
}

void GameController::HideScreen(const std::string& val) {
    if (engine::GameObject* s = GetScreen(val)) Hide(*s);
}

void GameController::Hide(engine::GameObject& s) {
    if (!s.activeSelf()) return;
    // The behaviours are told while their screen is still active. A screen that is already hidden
    // returned above, so OnHide is not repeated.
    for (auto* b : s.GetComponents<ScreenBehaviour>()) b->OnHide();
    s.SetActive(false);
}

engine::GameObject* GameController::GetScreen(std::string_view val) const {
    for (auto& s : screens)
        if (s && s->name == val) return s.get();
    return nullptr;
}

void GameController::OnClickBtn(engine::GameObject* val) {
    OnClickBtnName(val ? std::optional<std::string>(val->name) : std::nullopt);
}

namespace {

// Pairs a command name with a plain function pointer, so handlers must be lambdas without captures
// and get the controller as an argument. PlayGame, ResetLevel and NextLevel can share one action
// because ShowResults has already moved currentLevel on after a win.
struct CommandHandler {
    const char* command;
    void (*handle)(GameController&);
};

// The game's own commands. A command not listed here goes to the behaviours of the screens
// that are shown; a command nobody handles does nothing.
const CommandHandler kCommands[] = {
    {command::ToTitle, [](GameController& gc) { gc.ShowScreen(screen::Title, true); }},
    {command::ToInstruction, [](GameController& gc) { gc.ShowScreen(screen::Instruction, true); }},
    {command::ToGarage, [](GameController& gc) { gc.ShowScreen(screen::Garage, true); }},
    {command::ToGameMode, [](GameController& gc) { gc.ShowScreen(screen::GameMode, true); }},
    {command::ToLevel, [](GameController& gc) { gc.ShowScreen(screen::Level, true); }},
    {command::ToControls, [](GameController& gc) { gc.ShowScreen(screen::Controls, true); }},
    {command::PlayGame, [](GameController& gc) { gc.InitiateGame(gc.currentLevel); }},
    {command::ResetLevel, [](GameController& gc) { gc.InitiateGame(gc.currentLevel); }},
    {command::NextLevel, [](GameController& gc) { gc.InitiateGame(gc.currentLevel); }},
    {command::Pause, [](GameController& gc) { gc.PauseGame(); }},
    {command::Unpause,
     [](GameController& gc) {
         // PauseGame hides the touch controls and shows the banner, but UnpauseGame reverts
         // neither. Both are undone here, so leaving a pause for another screen does not bring the
         // controls back.
         gc.UnpauseGame();
         if (gc.gameScreen && gc.gameScreen->mobileControls) gc.gameScreen->mobileControls->SetActive(true);
         if (auto* ads = Ads()) ads->hideBanner();
     }},
    {command::Walkthrough,
     [](GameController&) {
         if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->OpenWalkthroughGameLink();
     }},
    {command::PlayMore,
     [](GameController&) {
         if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->OpenMoreGamesLink();
     }},
    {command::Facebook,
     [](GameController&) {
         if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->OpenFacebookLink();
     }},
    {command::Exit,
     [](GameController& gc) {
         // Quitting never loses what was bought since the last screen change.
         gc.SaveProgress();
         if (auto* os = engine::OsServices::Current()) os->Quit();
         else {
             engine::EventLog::Emit(engine::events::Quit);
             engine::Application::Get().Quit();
         }
     }},
};

}  // namespace

void GameController::OnClickBtnName(const std::optional<std::string>& name) {
    engine::Cursor::SetDefault();
    PlayClickSound();
    engine::EventLog::Emit(events::Command, {{"name", name ? nlohmann::json(*name) : nlohmann::json(nullptr)}});
    if (!name) return;
    for (const CommandHandler& c : kCommands)
        if (*name == c.command) {
            c.handle(*this);
            return;
        }
    // Screens are asked in list order, and the first behaviour that returns true ends the search.
    for (auto& s : screens)
        if (s && s->activeSelf())
            for (auto* b : s->GetComponents<ScreenBehaviour>())
                if (b->OnCommand(*name)) return;
}

void GameController::PauseGame() {
    if (gameOver || levelPass || pauseOn) return;
    // Set before the Pause screen is shown, so a second call returns at the guard instead of
    // storing the stopped time scale of 0 as the one to restore.
    pauseOn = true;
    engine::Tween::PauseAll();
    if (gameScreen) gameScreen->PauseTimer();
    ShowScreen(screen::Pause, false);
    if (auto* s = Sound()) s->SoundOff();
    if (gameScreen && gameScreen->mobileControls) gameScreen->mobileControls->SetActive(false);
    if (auto* ads = Ads()) ads->showBanner();
    timeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    engine::EventLog::Emit(events::Pause);
}

void GameController::UnpauseGame() {
    // ShowScreen calls this for every screen but Pause, so it must do nothing when no pause is
    // active.
    if (gameOver || levelPass || !pauseOn) return;
    engine::Time::SetTimeScale(timeScale);
    pauseOn = false;
    engine::Tween::ResumeAll();
    HideScreen(screen::Pause);
    if (auto* s = Sound()) s->SoundOn();
    if (gameScreen) gameScreen->ResumeTimer();
    engine::EventLog::Emit(events::Unpause);
}

void GameController::ApplicationFocus(const std::string& hasFocus) { OnApplicationFocus(hasFocus == "1"); }

void GameController::OnApplicationFocus(bool hasFocus) {
    engine::EventLog::Emit(events::Focus, {{"has", hasFocus}});
    if (!hasFocus) {
        // noFocus filters out repeated notifications. While pauseOn is set, only the flag changes:
        // the game is already stopped, and regaining focus must not resume it behind the Pause
        // screen.
        if (noFocus) return;
        noFocus = true;
        if (pauseOn) return;
        engine::Tween::PauseAll();
        if (gameScreen) gameScreen->PauseTimer();
        if (auto* s = Sound()) s->SoundOff();
        engine::Time::SetTimeScale(0);
    } else {
        if (!noFocus) return;
        noFocus = false;
        if (pauseOn) return;
        engine::Time::SetTimeScale(1);
        engine::Tween::ResumeAll();
        if (gameScreen) gameScreen->ResumeTimer();
        if (auto* s = Sound()) s->SoundOn();
    }
}
