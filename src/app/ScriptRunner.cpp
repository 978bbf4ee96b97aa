/*
 * Plays a checked script against a running host and can write the game's state as JSON. Run takes
 * the steps in order and hands each to RunStep, which moves time on, feeds the UI or the input, or
 * writes a file. Time moves only in the wait steps, so a click or key is followed by game frames
 * only if a wait comes after it. Pointer ids, the position in the event log and the quit flag are
 * members, since they must last from one step to the next.
 */
#include "app/ScriptRunner.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <fstream>

#include "app/GameHost.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventLog.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UIModule.h"
#include "state/GameEvents.h"
#include "vehicle/CarController.h"

namespace app {

// A quit request ends the wait early, and a count of 0 runs no frame.
void ScriptRunner::Frames(long n) {
    auto& a = host_.app();
    for (long i = 0; i < n && !a.quitRequested(); ++i) a.Step(script_.frameDt);
}

// True means the script finished or the game quit; false means a step failed and error_ says
// which. Capture is switched on before the first step so that events logged by early steps can
// still be waited for.
bool ScriptRunner::Run() {
    host_.app().events().SetCapture(true);  // for wait_event
    for (size_t i = 0; i < script_.steps.size(); ++i) {
        if (host_.app().quitRequested()) {
            quit_ = true;
            return true;  // the game quit (exit command): the rest of the script is moot
        }
        if (!RunStep(script_.steps[i], i)) return false;
        if (quit_) return true;
    }
    return true;
}

bool ScriptRunner::RunStep(const ScriptStep& step, size_t index) {
    using K = ScriptStep::Kind;
    auto& a = host_.app();
    // Logged before the step acts, so a step that fails is in the log too.
    engine::EventLog::Emit(events::Script, {{"step", index + 1}, {"do", step.source}});
    auto fail = [&](const std::string& why) {
        error_ = "script step " + std::to_string(index + 1) + " " + step.source.dump() + ": " + why;
        return false;
    };
    // Null in a host without UI; find then returns null, and clicks and presses fail as if the
    // object were missing.
    engine::EventSystem* es = host_.ui() ? &host_.ui()->events() : nullptr;
    auto find = [&](const std::string& name) -> engine::GameObject* {
        if (!es) return nullptr;
        // Layout is brought up to date first, because the centre and cover tests that follow
        // depend on where objects are now.
        host_.ui()->Layout();
        return es->FindActive(name);
    };
    switch (step.kind) {
        // Rounds to the nearest frame: at 1/60, 0.01 s is 0.6 frames and runs one, while 0.005 s
        // is 0.3 and runs none.
        case K::Wait: Frames(std::lround(step.seconds / script_.frameDt)); break;
        case K::WaitFrames: Frames(step.frames); break;
        case K::Click: {
            engine::GameObject* o = find(step.text);
            if (!o) return fail("no active object named \"" + step.text + "\"");
            if (!es->Click(*o)) return fail("\"" + step.text + "\" is covered by another object");
            break;
        }
        case K::Press: {
            engine::GameObject* o = find(step.text);
            if (!o) return fail("no active object named \"" + step.text + "\"");
            // The first press of a name takes a new pointer id and later presses reuse it.
            // Different names get different ids, so several buttons can be held at once and
            // released by name.
            int id = pressPointers_.count(step.text) ? pressPointers_[step.text] : (pressPointers_[step.text] = nextPressPointer_++);
            es->PointerDown(id, es->ScreenCenterOf(*o));
            break;
        }
        case K::Release: {
            auto it = pressPointers_.find(step.text);
            // An entry exists only after a press found its object, which needs the UI, so es is
            // not null when the second test uses it.
            if (it == pressPointers_.end() || !es->IsPointerDown(it->second)) return fail("\"" + step.text + "\" is not pressed");
            engine::GameObject* o = find(step.text);
            // The object may have gone or been hidden while held. The pointer is still lifted, at
            // (-1, -1), so that it does not stay down.
            engine::Vec2 at = o ? es->ScreenCenterOf(*o) : engine::Vec2{-1, -1};
            es->PointerUp(it->second, at);
            break;
        }
        case K::KeyDown: host_.input()->InjectKey(step.text, true); break;
        case K::KeyUp: host_.input()->InjectKey(step.text, false); break;
        case K::TouchDown:
        case K::TouchMove:
        case K::TouchUp: {
            if (!es) return fail("there is no UI to touch");
            host_.ui()->Layout();
            // Touches go to the given point without looking up an object, so they don't fail when
            // nothing is there.
            if (step.kind == K::TouchDown) es->PointerDown(step.finger, step.point);
            else if (step.kind == K::TouchMove) es->PointerMove(step.finger, step.point);
            else es->PointerUp(step.finger, step.point);
            break;
        }
        case K::Screenshot: {
            auto* r = host_.render();
            if (!r || !r->ok()) return fail("no renderer for screenshots");
            // Draw the current state without moving time on.
            bool was = a.renderEnabled;
            // The flag is put back before the write is tried, so the early return on failure
            // leaves it as it was.
            a.renderEnabled = true;
            r->Render();
            a.renderEnabled = was;
            if (!r->Screenshot(step.text)) return fail("cannot write " + step.text);
            break;
        }
        case K::Dump: {
            std::ofstream out(step.text);
            if (!out) return fail("cannot write " + step.text);
            out << DumpState(host_).dump(2) << '\n';
            // Closing flushes what is still buffered, so a disk that fills up at the end shows in
            // the test below.
            out.close();
            if (!out) return fail("cannot write " + step.text + " in full");
            break;
        }
        case K::Quit: quit_ = true; break;
        case K::WaitEvent: {
            // The log captures from the start of the script, so an event that came during an
            // earlier step counts too, once.
            auto& log = a.events();
            // Index of the first captured event not yet examined. With the log "a, feed, b, feed",
            // one wait for "feed" leaves it at 2 and a second at 4. Events passed over count as
            // seen: a wait for "b" after those two would not find it.
            std::size_t& seen = eventMark_;
            auto matches = [&](const nlohmann::json& e) {
                if (e.value("event", "") != step.text) return false;
                // Each listed field must be present and equal; further fields of the event are
                // ignored.
                for (auto& [k, v] : step.where.items())
                    if (!e.contains(k) || e[k] != v) return false;
                return true;
            };
            auto start = std::chrono::steady_clock::now();
            for (;;) {
                const auto& events = log.captured();
                while (seen < events.size())
                    if (matches(events[seen++])) return true;
                // A quit ends the wait without an error. It is tested after the events and before
                // the timeout, so an event already logged still counts when time has run out.
                if (a.quitRequested()) return true;
                if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > step.timeout)
                    return fail("no \"" + step.text + "\" event within " + std::to_string(int(step.timeout)) + " s");
                a.Step(script_.frameDt);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    return true;
}

// Builds one object with the time, the frame, an entry per behaviour type, the cars and whatever
// the application's own hook adds.
nlohmann::json ScriptRunner::DumpState(GameHost& host) {
    nlohmann::json out = nlohmann::json::object();
    auto& a = host.app();
    out["time"] = a.time().time;
    out["frame"] = a.time().frameCount;
    std::map<std::string, std::vector<nlohmann::json>> byType;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        // An object that is not live is skipped with everything under it.
        if (!o.live()) return;
        for (auto& c : o.components()) {
            auto* b = dynamic_cast<engine::Behaviour*>(c.get());
            if (!b || !b->isActiveAndEnabled()) continue;
            nlohmann::json fields = nlohmann::json::object();
            engine::Fields f(fields);
            b->ListFields(f);
            // Behaviours that list no fields are left out, which keeps the dump to types with
            // state to show.
            if (fields.empty()) continue;
            fields["object"] = o.name;
            byType[std::string(b->TypeName())].push_back(std::move(fields));
        }
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.GetChild(i));
    };
    for (auto& r : a.scenes().persistentScene().roots()) walk(*r);
    for (auto& s : a.scenes().loadedScenes())
        for (auto& r : s->roots()) walk(*r);
    // A type with one entry is written as a plain object and one with several as an array, so a
    // reader of the dump must accept both shapes.
    for (auto& [type, list] : byType) out[type] = list.size() == 1 ? list[0] : nlohmann::json(list);

    // Every car of the race, with its pose, its motor and the fields of each of its behaviours.
    nlohmann::json cars = nlohmann::json::array();
    std::function<void(engine::GameObject&)> findCars = [&](engine::GameObject& o) {
        if (!o.live()) return;
        if (auto* cc = o.GetComponent<CarController>()) {
            nlohmann::json car;
            car["object"] = o.name;
            car["slot"] = cc->botNr;
            car["type"] = int(cc->carType);
            car["car"] = cc->carNr;
            car["position"] = {o.transform.position().x, o.transform.position().y};
            car["angle"] = o.transform.rotation();
            auto joints = o.GetComponents<engine::WheelJoint2D>();
            // Speed set on the first wheel joint, or 0 for a car without one.
            car["motorSpeed"] = joints.empty() ? 0.f : joints.front()->motor().motorSpeed;
            for (auto& c : o.components())
                if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) {
                    // Unlike the walk above, this has no enabled test, so a car's switched-off
                    // behaviours appear here as well, even with no fields.
                    nlohmann::json fields = nlohmann::json::object();
                    engine::Fields f(fields);
                    b->ListFields(f);
                    car[std::string(b->TypeName())] = fields;
                }
            cars.push_back(std::move(car));
            // The search stops at a car, so its children are not searched for further cars.
            return;
        }
        for (size_t i = 0; i < o.childCount(); ++i) findCars(*o.GetChild(i));
    };
    for (auto& sc : a.scenes().loadedScenes())
        for (auto& r : sc->roots()) findCars(*r);
    out["cars"] = cars;
    // Runs last, so the optional hook sees the finished dump and may add to it or replace entries.
    if (a.dumpExtra) a.dumpExtra(out);
    return out;
}

}  // namespace app
