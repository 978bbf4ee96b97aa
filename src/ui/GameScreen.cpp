#include "ui/GameScreen.h"

#include <cmath>
#include <cstdio>

#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"

namespace {

engine::GameObject* ObjectOf(const engine::Ref<engine::Text>& t) { return t ? &t->gameObject() : nullptr; }

}  // namespace

void GameScreen::StartTimer() {
    timerRunning_ = true;
    startTime_ = engine::Time::unscaledTime();
    pausedTime_ = 0;
    gameTime_ = 0;
}

void GameScreen::ResetTimer() {
    StartTimer();
    timerRunning_ = false;
}

std::string GameScreen::ClockText(double seconds) const {
    long long ms = std::llround(seconds * 1000.0);
    if (ms < 0) ms = 0;
    int minutes = int((ms / 60000) % 60);
    int secs = int((ms / 1000) % 60);
    int millis = int(ms % 1000);
    char buf[32];
    GameController* gc = GameController::instance.get();
    if (gc && gc->gameMode == gameModes::Time) std::snprintf(buf, sizeof buf, "%02d:%02d:%d", minutes, secs, millis);
    else std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    return buf;
}

void GameScreen::OnEnable() {
    engine::Tween::Cancel(ObjectOf(trickTxt));
    engine::Tween::Cancel(ObjectOf(countDownTxt));
    ResetTimer();
    GameController* gc = GameController::instance.get();
    int level = gc ? gc->currentLevel : 1;
    int money = gc ? gc->totalMoney : 0;
    int bots = gc ? gc->totalBots : 5;
    bool race = !gc || gc->gameMode == gameModes::Race;
    if (levelTxt) levelTxt->text = "Level " + std::to_string(level);
    if (scoreTxt) scoreTxt->text = "$" + std::to_string(money);
    if (timeTxt) timeTxt->text = "Time " + ClockText(0);
    if (trickTxt)
        if (auto* rt = trickTxt->gameObject().GetComponent<engine::RectTransform>()) rt->anchoredPosition = {0, 20};
    if (countDownTxt) countDownTxt->text = "";
    placeBarDotPos.assign(size_t(bots + 1), 0.f);
    if (placeBar) {
        placeBar->SetActive(race);
        if (race) {
            engine::GameObject* track = placeBar->GetChild(0);
            engine::GameObject* dots = placeBar->GetChild(1);
            auto* trackRect = track ? track->GetComponent<engine::RectTransform>() : nullptr;
            placeBarSize_ = trackRect ? trackRect->rect().width : 0;
            placeBarDots_ = dots;
            if (dots)
                for (size_t i = 0; i < dots->childCount(); ++i)
                    if (auto* rt = dots->GetChild(i)->GetComponent<engine::RectTransform>()) rt->anchoredPosition = {0, 0};
        }
    }
    if (mobileControls) mobileControls->SetActive(true);
}

void GameScreen::OnDisable() {
    if (mobileControls) mobileControls->SetActive(false);
}

void GameScreen::StartGame() {
    engine::Tween::Cancel(ObjectOf(countDownTxt));
    count_ = countSeconds;
    CountdownStep();
}

void GameScreen::CountdownStep() {
    if (!gameObject().activeInHierarchy()) return;
    GameController* gc = GameController::instance.get();
    engine::EventLog::Emit("countdown", {{"text", count_ != 0 ? std::to_string(count_) : std::string("GO")}});
    if (count_ != 0) {
        if (countDownTxt) countDownTxt->text = std::to_string(count_);
    } else {
        if (countDownTxt) countDownTxt->text = "GO";
        if (gc) gc->setGameRunning(true);
        StartTimer();
    }
    engine::GameObject* owner = ObjectOf(countDownTxt);
    if (owner) {
        owner->transform.SetLocalScale({0.7f, 0.7f});
        engine::Tween::ScaleLocal(owner, 1.f, 0.3f).SetEase(engine::Ease::Linear);
    }
    // Tied to the countdown text, so cancelling its tweens cancels the next step too.
    engine::Tween::DelayedCall(owner, count_ != 0 ? 1.f : 0.3f, [this, ref = engine::Ref<GameScreen>(this)] {
        if (!ref) return;
        if (count_ == 0) {
            if (countDownTxt) countDownTxt->text = "";
            return;
        }
        --count_;
        CountdownStep();
    });
}

void GameScreen::PauseTimer() {
    if (!timerRunning_) return;
    timerRunning_ = false;
    startPausedTime_ = engine::Time::unscaledTime();
    if (GameController* gc = GameController::instance.get()) gc->runTime = gameTime_;
}

void GameScreen::ResumeTimer() {
    if (timerRunning_) return;
    timerRunning_ = true;
    pausedTime_ += float(engine::Time::unscaledTime() - startPausedTime_);
}

void GameScreen::SetPlaceBarDotPos(int slot, float progress) {
    if (slot < 0 || size_t(slot) >= placeBarDotPos.size()) return;
    placeBarDotPos[size_t(slot)] = progress;
}

void GameScreen::FixedUpdate() {
    GameController* gc = GameController::instance.get();
    if (!gc || !gc->isGameRunning()) return;
    UpdateClock();
    if (scoreTxt) scoreTxt->text = "$" + std::to_string(gc->totalMoney);
}

void GameScreen::UpdateClock() {
    if (!timerRunning_) return;
    GameController* gc = GameController::instance.get();
    double t = engine::Time::unscaledTime() - startTime_ - pausedTime_;
    gameTime_ = float(t);
    if (levelDuration > 0) {
        t = levelDuration - t;
        gameTime_ = float(t);
    }
    if (levelDuration == 0 && t > 1800) {
        engine::EventLog::Emit("time_limit");
        if (gc) gc->GameOver(0.5f);
        return;
    }
    if (t > 0) {
        timeSpanMs_ = std::llround(t * 1000.0);
        if (timeTxt) timeTxt->text = "Time " + ClockText(t);
    } else if (levelDuration > 0) {
        gameTime_ = 0;
        engine::EventLog::Emit("time_limit");
        if (gc) gc->GameOver(0.5f);
    }
}

void GameScreen::ListFields(engine::Fields& f) const {
    f("levelTxt", levelTxt ? levelTxt->text : std::string())("timeTxt", timeTxt ? timeTxt->text : std::string())
     ("scoreTxt", scoreTxt ? scoreTxt->text : std::string())
     ("countDownTxt", countDownTxt ? countDownTxt->text : std::string())("countSeconds", countSeconds)
     ("placeBarDotPos", placeBarDotPos)("levelDuration", levelDuration)("timeSpan", double(timeSpanMs_) / 1000.0)
     ("startTime", startTime_)("gameTime", gameTime_)("startPausedTime", startPausedTime_)("pausedTime", pausedTime_)
     ("timerRunning", timerRunning_)("count", count_)("placeBarSize", placeBarSize_)("mobileControls", mobileControls)
     ("ci", ci);
}
