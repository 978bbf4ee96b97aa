#include "ui/GameScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/SoundManagerKesh.h"
#include "audio/GameSounds.h"
#include "engine/core/Application.h"
#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Presentation.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"

namespace {

engine::GameObject* ObjectOf(const engine::Ref<engine::Text>& t) { return t ? &t->gameObject() : nullptr; }

engine::RectTransform* RectOf(engine::GameObject* o) { return o ? o->GetComponent<engine::RectTransform>() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- clock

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
    // Hours are not shown: the minutes wrap at 60, as on the stopwatch this clock imitates.
    int minutes = int((ms / 60000) % 60);
    int secs = int((ms / 1000) % 60);
    int millis = int(ms % 1000);
    char buf[32];
    const GameState* gc = GameState::Current();
    // A Time run is a race against the clock, so it shows the milliseconds too (unpadded).
    if (gc && gc->gameMode == gameModes::Time) std::snprintf(buf, sizeof buf, "%02d:%02d:%d", minutes, secs, millis);
    else std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    return buf;
}

void GameScreen::PauseTimer() {
    if (!timerRunning_) return;
    timerRunning_ = false;
    startPausedTime_ = engine::Time::unscaledTime();
    if (GameState* gc = GameState::Current()) gc->runTime = gameTime_;
}

void GameScreen::ResumeTimer() {
    if (timerRunning_) return;
    timerRunning_ = true;
    pausedTime_ += float(engine::Time::unscaledTime() - startPausedTime_);
}

void GameScreen::UpdateClock(bool shown) {
    if (!timerRunning_) return;
    GameState* gc = GameState::Current();
    double t = engine::Time::unscaledTime() - startTime_ - pausedTime_;
    gameTime_ = float(t);
    if (levelDuration > 0) {
        t = levelDuration - t;
        gameTime_ = float(t);
    }
    if (levelDuration == 0 && t > kCountUpLimit) {
        // A run left standing this long is abandoned: lost, like a crash, and the text stays.
        if (gc && !gc->isGameEnded()) engine::EventLog::Emit(events::TimeLimit, {{"limit", kCountUpLimit}});
        if (gc) gc->GameOver(0.5f);
        return;
    }
    if (t > 0) {
        timeSpanMs_ = std::llround(t * 1000.0);
        // A limit counts down, and says so. The text changes with the shown unit only.
        if (timeTxt && shown) {
            const bool countDown = levelDuration > 0;
            const bool millis = gc && gc->gameMode == gameModes::Time;
            clockLabel_.Show(*timeTxt, {millis ? timeSpanMs_ : timeSpanMs_ / 1000, countDown, millis},
                             [&] { return (countDown ? "Left " : "Time ") + ClockText(t); });
        }
        if (levelDuration > 0) WarnNearTheLimit(t);
    } else if (levelDuration > 0) {
        gameTime_ = 0;
        if (gc && !gc->isGameEnded()) {
            engine::EventLog::Emit(events::TimeLimit, {{"limit", levelDuration}});
            // Said before the lost screen comes, long enough to be read.
            if (countDownTxt) countDownTxt->text = "TIME UP";
            gc->GameOver(kTimeUpSeconds);
        }
    }
}

void GameScreen::WarnNearTheLimit(double left) {
    if (left > kWarnSeconds) return;
    if (timeTxt && !clockWarned_) {
        clockColor_ = timeTxt->color;
        timeTxt->color = kWarnColor;
    }
    clockWarned_ = true;
    // One tick at each whole second still left: 5, 4, 3, 2, 1.
    const int whole = int(std::ceil(left));
    if (whole == lastTick_) return;
    lastTick_ = whole;
    engine::EventLog::Emit(events::ClockWarning, {{"left", whole}});
    if (SoundManagerKesh* sm = SoundManagerKesh::instance.get()) sm->PlaySfxSound(GameSounds::UiClick());
}

// ---------------------------------------------------------------- activation

void GameScreen::OnEnable() {
    engine::Tween::Cancel(ObjectOf(trickTxt));
    engine::Tween::Cancel(ObjectOf(countDownTxt));
    ResetTimer();
    if (clockWarned_ && timeTxt) timeTxt->color = clockColor_;
    clockWarned_ = false;
    lastTick_ = -1;
    GameState* gc = GameState::Current();
    const int level = gc ? gc->currentLevel : 1;
    const int money = gc ? gc->totalMoney : 0;
    const int bots = gc ? gc->totalBots : 5;
    const bool race = !gc || gc->gameMode == gameModes::Race;
    if (levelTxt) levelTxt->text = "Level " + std::to_string(level);
    if (scoreTxt) scoreTxt->text = "$" + std::to_string(money);
    if (timeTxt) timeTxt->text = "Time " + ClockText(0);
    clockLabel_.Reset();
    scoreLabel_.Reset();
    if (auto* rt = RectOf(ObjectOf(trickTxt))) rt->anchoredPosition = {0, kTrickRestY};
    if (trickTxt) trickTxt->text = "";  // a stunt of the last run is not announced again
    if (countDownTxt) countDownTxt->text = "";
    // Every mode gets the array: the cars write their entry whatever the mode.
    placeBarDotPos.assign(size_t(bots + 1), 0.f);
    sinceProgress_ = 0;
    if (placeBar) {
        placeBar->SetActive(race);
        if (race) {
            engine::GameObject* track = placeBar->GetChild(0);
            auto* trackRect = RectOf(track);
            placeBarSize_ = trackRect ? trackRect->rect().width : 0;
            placeBarDots_ = placeBar->GetChild(1);
            if (placeBarDots_)
                for (size_t i = 0; i < placeBarDots_->childCount(); ++i)
                    if (auto* rt = RectOf(placeBarDots_->GetChild(i))) rt->anchoredPosition = {0, 0};
        }
    }
    if (mobileControls) mobileControls->SetActive(true);
}

void GameScreen::OnDisable() {
    if (mobileControls) mobileControls->SetActive(false);
}

// ---------------------------------------------------------------- countdown

void GameScreen::StartGame() {
    engine::Tween::Cancel(ObjectOf(countDownTxt));
    count_ = countSeconds;
    CountdownStep();
}

void GameScreen::CountdownStep() {
    // Left the level while counting: this countdown is abandoned, the next level starts its own.
    if (!gameObject().activeInHierarchy()) return;
    GameState* gc = GameState::Current();
    const std::string shown = count_ != 0 ? std::to_string(count_) : std::string("GO");
    engine::EventLog::Emit(events::Countdown, {{"text", shown}});
    if (countDownTxt) countDownTxt->text = shown;
    if (count_ == 0) {
        if (gc) gc->setGameRunning(true);
        StartTimer();
    }
    engine::GameObject* owner = ObjectOf(countDownTxt);
    if (owner) {
        owner->transform.SetLocalScale({0.7f, 0.7f});
        engine::Tween::ScaleLocal(owner, 1.f, 0.3f).SetEase(engine::Ease::Linear).SetPresents(engine::presentation::kSight);
    }
    // Tied to the countdown text (on scaled time), so cancelling its tweens cancels the next
    // step too, and a pause freezes the countdown with every other tween.
    engine::Tween::DelayedCall(owner, count_ != 0 ? 1.f : 0.3f, [ref = engine::Ref<GameScreen>(this)] {
        if (!ref) return;
        if (ref->count_ == 0) {
            if (ref->countDownTxt) ref->countDownTxt->text = "";
            return;
        }
        --ref->count_;
        ref->CountdownStep();
    });
}

// ---------------------------------------------------------------- announcements

void GameScreen::ShowTrickText(const std::string& val) {
    engine::GameObject* owner = ObjectOf(trickTxt);
    if (!owner) return;
    // A new stunt replaces the one still on screen, with its whole animation.
    engine::Tween::Cancel(owner);
    trickTxt->text = val;
    engine::RectTransform* rt = RectOf(owner);
    if (!rt) return;
    rt->anchoredPosition = {0, -130};
    engine::Ref<engine::RectTransform> r(rt);
    auto getY = [r] { return r ? r->anchoredPosition.y : 0.f; };
    auto setY = [r](float y) {
        if (r) r->anchoredPosition.y = y;
    };
    engine::Tween::To(owner, getY, setY, -150.f, 0.4f).SetEase(engine::Ease::OutElastic).SetPresents(engine::presentation::kSight);
    engine::Tween::To(owner, getY, setY, kTrickRestY, 0.15f)
        .SetEase(engine::Ease::Linear)
        .SetDelay(0.5f)
        .SetPresents(engine::presentation::kSight);
}

// ---------------------------------------------------------------- position bar

void GameScreen::SetNitroMax(float max) {
    for (auto& bar : nitroBar)
        if (bar) bar->SetMaxValue(max);
}

void GameScreen::SetNitro(float amount) {
    for (auto& bar : nitroBar)
        if (bar) bar->SetValue(amount);
}

void GameScreen::SetPlaceBarDotPos(int slot, float progress) {
    if (slot < 0 || size_t(slot) >= placeBarDotPos.size()) return;
    placeBarDotPos[size_t(slot)] = progress;
}

void GameScreen::UpdateDotPosition() {
    const GameState* gc = GameState::Current();
    if (gc && gc->gameMode != gameModes::Race) return;
    engine::GameObject* dots = placeBarDots_.get();
    if (!dots) return;
    // A dot beyond the cars (more dots than slots) has no progress to show and stays put.
    const size_t n = std::min(dots->childCount(), placeBarDotPos.size());
    if (dotRects_.size() < n) dotRects_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        dotPos_ = {placeBarDotPos[i] * placeBarSize_, 0};
        engine::GameObject* dot = dots->GetChild(i);
        engine::RectTransform* rt = dotRects_[i].get();
        if (!rt || &rt->gameObject() != dot) dotRects_[i] = rt = RectOf(dot);
        if (rt) rt->anchoredPosition = dotPos_;
    }
}

// ---------------------------------------------------------------- controls

void GameScreen::Relay(engine::Button* button, bool down) {
    if (!button) return;
    if (CarInput* input = ci.get()) input->OnClick(button->gameObject().name, down);
}

void GameScreen::OnButtonDown(engine::Button* button) { Relay(button, true); }

void GameScreen::OnButtonUp(engine::Button* button) { Relay(button, false); }

// ---------------------------------------------------------------- per physics step

void GameScreen::FixedUpdate() {
    GameState* gc = GameState::Current();
    if (!gc || !gc->isGameRunning()) return;
    // The clock's and the money's labels and the bar's dots are only ever looked at: where
    // nothing can be drawn they are left as they are.
    const bool seen = engine::Application::Get().audience() & engine::presentation::kSight;
    UpdateClock(seen);
    if (seen) {
        UpdateDotPosition();
        if (scoreTxt) scoreLabel_.Show(*scoreTxt, gc->totalMoney, [&] { return "$" + std::to_string(gc->totalMoney); });
    }
    sinceProgress_ += engine::Time::fixedDeltaTime();
    if (sinceProgress_ >= kProgressInterval) {
        sinceProgress_ -= kProgressInterval;
        EmitProgress();
    }
}

namespace {

// Where a component comes in a depth-first walk of the scene (roots in order; on each object its
// components, then its children): the places of the root and of each object below it among
// their siblings, counted from 1, then 0 and the component's place on its object, all after
// `first`. Empty when the object is not in the scene.
std::vector<size_t> WalkPlace(const engine::Component& c, const engine::Scene& scene, size_t first) {
    // The root first: a car outside the scene (a template) is passed over without a list.
    const engine::GameObject* top = &c.gameObject();
    size_t depth = 0;
    for (; top->parent(); top = top->parent()) ++depth;
    const auto& roots = scene.roots();
    const auto root = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == top; });
    if (root == roots.end()) return {};
    std::vector<size_t> place;
    place.reserve(depth + 4);  // the whole place: one allocation
    const auto& parts = c.gameObject().components();
    const auto part = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.get() == &c; });
    place.push_back(size_t(part - parts.begin()));
    place.push_back(0);
    const engine::GameObject* o = &c.gameObject();
    for (; o->parent(); o = o->parent()) {
        const engine::GameObject* parent = o->parent();
        size_t i = 0;
        while (i < parent->childCount() && parent->GetChild(i) != o) ++i;
        place.push_back(i + 1);
    }
    place.push_back(size_t(root - roots.begin()) + 1);
    place.push_back(first);
    std::reverse(place.begin(), place.end());
    return place;
}

}  // namespace

// Where every car of the race is, for the log of a scripted or recorded run: the cars of the
// active scene, then of the persistent one, each in the order of a walk through its scene.
void GameScreen::EmitProgress() const {
    // Written for the event log alone: without one there is nothing to walk for.
    if (!engine::EventLog::Enabled()) return;
    auto& scenes = engine::Application::Get().scenes();
    std::vector<const engine::Scene*> walked;
    if (scenes.activeScene() && scenes.activeScene() != &scenes.persistentScene()) walked.push_back(scenes.activeScene());
    walked.push_back(&scenes.persistentScene());
    const std::vector<CarController*> controllers = CarController::Instances();
    std::vector<std::pair<std::vector<size_t>, const CarController*>> found;
    found.reserve(controllers.size());
    for (const CarController* car : controllers)
        for (size_t k = 0; car->attached() && k < walked.size(); ++k)
            if (auto place = WalkPlace(*car, *walked[k], k); !place.empty()) {
                found.emplace_back(std::move(place), car);
                break;
            }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    nlohmann::json fields(nlohmann::json::value_t::object);
    nlohmann::json& cars = fields["cars"] = nlohmann::json(nlohmann::json::value_t::array);
    cars.get_ref<nlohmann::json::array_t&>().reserve(found.size());
    for (const auto& [place, car] : found) {
        const engine::GameObject* body = car->car_body ? &car->car_body->gameObject() : &car->gameObject();
        const float x = body->transform.position().x;
        nlohmann::json& entry = cars.emplace_back(nlohmann::json::value_t::object);
        entry["slot"] = car->botNr;
        entry["x"] = std::round(x * 100.f) / 100.f;
    }
    engine::EventLog::Emit(events::Progress, std::move(fields));
}

template <class V>
void GameScreen::Describe(V& v) {
    v.Show("levelTxt", [&] { return levelTxt ? levelTxt->text : std::string(); })
     .Show("timeTxt", [&] { return timeTxt ? timeTxt->text : std::string(); })
     .Show("scoreTxt", [&] { return scoreTxt ? scoreTxt->text : std::string(); })
     .Show("trickTxt", [&] { return trickTxt ? trickTxt->text : std::string(); })
     .Show("nitroBar", [&] {
         std::vector<std::string> nitro;
         for (const auto& s : nitroBar) nitro.push_back(s ? engine::DescribeComponent(s.get()) : std::string());
         return nitro;
     })
     .State("placeBar", placeBar)
     .Show("countDownTxt", [&] { return countDownTxt ? countDownTxt->text : std::string(); })
     .State("countSeconds", countSeconds)
     .State("placeBarDotPos", placeBarDotPos)
     .State("levelDuration", levelDuration)
     .Show("timeSpan", [&] { return double(timeSpanMs_) / 1000.0; })
     .State("startTime", startTime_)
     .State("gameTime", gameTime_)
     .State("startPausedTime", startPausedTime_)
     .State("pausedTime", pausedTime_)
     .State("timerRunning", timerRunning_)
     .State("count", count_)
     .State("placeBarSize", placeBarSize_)
     .State("placeBarDots", placeBarDots_)
     .State("mobileControls", mobileControls)
     .State("ci", ci)
     .Show("dotPos", [&] { return std::vector<float>{dotPos_.x, dotPos_.y}; });
}
ENGINE_FIELDS_OF(GameScreen)
