#include "app/CareerSimulator.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

#include "app/GameHost.h"
#include "app/ScratchFolder.h"
#include "app/Simulator.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "state/GameEvents.h"
#include "state/GameRules.h"
#include "state/ScreenNames.h"
#include "ui/GarageScreen.h"
#include "ui/MenuRules.h"
#include "ui/UpgradeButtons.h"
#include "vehicle/CarInput.h"
#include "vehicle/HumanDriver.h"

namespace app {

namespace {

// The driver of race `index` of the career with this seed: its own mistakes every race.
unsigned DriverSeed(unsigned seed, int index) { return seed * 2654435761u + unsigned(index) * 40503u + 1u; }

// The game, booted once for the whole career: menus, garage and races as a player goes
// through them, one frame at a time on the manual clock.
class CareerGame {
public:
    CareerGame(const CareerOptions& o, const std::filesystem::path& dataDir, bool scratchData) {
        HostOptions h;
        h.headless = true;
        h.render = false;
        h.dataDir = dataDir;
        h.scratchData = scratchData;  // a folder of the user's own (--data-dir) keeps durable saves
        h.seed = o.seed;
        h.captureEvents = true;
        h.eventLog = o.eventLog;
        host_ = std::make_unique<GameHost>(h);
        if (auto* audio = host_->audio(); audio && audio->nullDevice()) audio->nullDevice()->SetMixing(false);
    }

    engine::Application& app() { return host_->app(); }
    GameController* gc() const { return GameController::instance.get(); }

    // Loads the menus and reads the saved progress; false when the game cannot start.
    bool Start(std::string& error) {
        if (!app().scenes().LoadScene("MainMenuMobile")) return error = "the main scene could not be loaded", false;
        Frame();
        if (!gc()) return error = "no game state", false;
        return true;
    }

    void Frame() {
        auto& a = app();
        a.Step(a.time().targetFrameRate > 0 ? 1.0 / a.time().targetFrameRate : 1.0 / 60);
    }

    std::vector<nlohmann::json> TakeEvents() {
        auto& log = app().events();
        std::vector<nlohmann::json> out = log.captured();
        log.ClearCaptured();
        return out;
    }

    // Presses a button as a tap would: only a shown, interactable one acts.
    bool Press(engine::GameObject* object) { return Press(object ? object->GetComponent<engine::Button>() : nullptr); }
    bool Press(engine::Button* button) {
        if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
        button->Press();
        Frame();
        return true;
    }

private:
    std::unique_ptr<GameHost> host_;
};

// The garage as the career uses it: opened with its menu command, paged and bought from with
// its own buttons, so prices, money and ownership follow the game's own rules.
class CareerShopper {
public:
    CareerShopper(CareerGame& game, std::vector<CareerPurchase>& purchases, int afterRace)
        : game_(game), purchases_(purchases), afterRace_(afterRace) {}

    void Shop() {
        GameController& gc = *game_.gc();
        gc.OnClickBtnName(std::string(command::ToGarage));
        game_.Frame();
        engine::GameObject* screen = gc.GetScreen(screen::Garage);
        garage_ = screen ? screen->GetComponentInChildren<GarageScreen>() : nullptr;
        upgrades_ = screen ? screen->GetComponentInChildren<UpgradeButtons>() : nullptr;
        if (!garage_) return;
        // One purchase at a time while anything more is affordable; a press that buys nothing
        // (the garage disagreeing with the sums) ends the shopping rather than looping.
        for (int guard = 0; guard < rules::kCars + rules::kUpgradeKinds * rules::kUpgradeSteps * rules::kCars; ++guard)
            if (!BuyCar() && !BuyUpgrade()) break;
    }

private:
    // The dearest affordable car above the car driven.
    bool BuyCar() {
        GameController& gc = *game_.gc();
        int best = 0;
        for (int n = gc.currentCar + 1; n <= gc.totalCars; ++n)
            if (!menu::Owns(gc, n) && menu::CarPrice(gc, n) <= gc.totalMoney) best = n;
        if (best == 0) return false;
        for (int step = 0; garage_->visibleScreen != best && step < gc.totalCars; ++step)
            if (!game_.Press(garage_->visibleScreen < best ? garage_->nextButton.get() : garage_->prevButton.get()))
                break;
        if (garage_->visibleScreen != best || !garage_->holder) return false;
        engine::GameObject* card = garage_->holder->GetChild(size_t(best - 1));
        const long long before = gc.totalMoney;
        if (!card || !game_.Press(card->FindDeep("buyButton")) || !menu::Owns(gc, best)) return false;
        purchases_.push_back({afterRace_, best, -1, 0, before - gc.totalMoney, gc.totalMoney});
        return true;
    }

    // The cheapest affordable upgrade of the car driven (power first at equal prices).
    bool BuyUpgrade() {
        GameController& gc = *game_.gc();
        if (!upgrades_) return false;
        const int car = gc.currentCar;
        // The panel offers its buttons while the car driven is the car on show.
        for (int step = 0; garage_->visibleScreen != car && step < gc.totalCars; ++step)
            if (!game_.Press(garage_->visibleScreen < car ? garage_->nextButton.get() : garage_->prevButton.get()))
                break;
        int kind = -1, price = 0;
        for (int k = 0; k < rules::kUpgradeKinds; ++k) {
            const int level = menu::UpgradeLevel(gc, car, k);
            const int p = level < upgrades_->maxUpgradeNumber ? menu::UpgradePrice(gc, car, k, level) : -1;
            if (p >= 0 && p <= gc.totalMoney && (kind < 0 || p < price)) kind = k, price = p;
        }
        if (kind < 0) return false;
        const long long before = gc.totalMoney;
        const int level = menu::UpgradeLevel(gc, car, kind);
        engine::GameObject* button = upgrades_->gameObject().FindDeep(UpgradeButtons::kButtonNames[kind]);
        if (!game_.Press(button) || menu::UpgradeLevel(gc, car, kind) != level + 1) return false;
        purchases_.push_back({afterRace_, car, kind, level + 1, before - gc.totalMoney, gc.totalMoney});
        return true;
    }

    CareerGame& game_;
    std::vector<CareerPurchase>& purchases_;
    int afterRace_;
    GarageScreen* garage_ = nullptr;
    UpgradeButtons* upgrades_ = nullptr;
};

// One race of the career, from the command that starts it to its result screen.
CareerRace RunCareerRace(CareerGame& game, const CareerOptions& o, int index, std::string& error) {
    GameController& gc = *game.gc();
    CareerRace r;
    r.index = index;
    r.level = gc.currentLevel;
    r.car = gc.currentCar;
    for (int k = 0; k < rules::kUpgradeKinds; ++k) r.upgrades[size_t(k)] = menu::UpgradeLevel(gc, gc.currentCar, k);
    r.moneyBefore = gc.totalMoney;
    game.TakeEvents();
    gc.OnClickBtnName(std::string(command::PlayGame));
    auto& a = game.app();
    const double started = a.time().time;
    bool driven = false, ended = false;
    double goTime = -1;
    while (!ended && !StopRequested()) {
        game.Frame();
        bool placed = false;  // this race's car: until then the last race's car may still be the player
        for (const auto& e : game.TakeEvents()) {
            const std::string ev = e.value("event", "");
            if (ev == events::CarPlaced && e.value("type", "") == "Player") placed = true;
            else if (ev == events::Countdown && e.value("text", "") == "GO") goTime = e.value("t", 0.0);
            else if (ev == events::Finish && e.value("type", 0) == 1) {
                r.place = e.value("place", 0);
                r.finishTime = e.value("t", 0.0) - std::max(goTime, 0.0);
            } else if (ev == events::Death && e.value("type", 0) == 1) r.death = true;
            else if (ev == events::TimeLimit) r.timedOut = true;
            else if (ev == events::LoadFailed) {
                error = "level " + std::to_string(r.level) + " could not be loaded (" + e.value("file", "") + ")";
                return r;
            } else if (ev == events::RunEnd) {
                r.win = e.value("win", false);
                ended = true;
            }
        }
        if (ended) break;
        if (placed && !driven)
            if (engine::GameObject* player = gc.player.get())
                if (auto* input = player->GetComponent<CarInput>()) {
                    HumanDriver::Attach(*input, DriverSeed(o.seed, index));
                    driven = true;
                }
        if (!driven && goTime >= 0) {
            error = "the player's car of level " + std::to_string(r.level) + " was not found";
            return r;
        }
        const double now = a.time().time;
        if (goTime < 0 && now - started > 120) {
            error = "level " + std::to_string(r.level) + " never started";
            return r;
        }
        // Stuck for good: the player gives up from the pause menu and the race counts as lost.
        if (goTime >= 0 && now - goTime > o.giveUpSeconds && !r.gaveUp && gc.isGameRunning()) {
            r.gaveUp = true;
            gc.OnClickBtnName(std::string(command::Pause));
            game.Frame();
            gc.OnClickBtnName(std::string(command::ToTitle));
            game.Frame();
            ended = true;
        }
    }
    r.moneyAfter = gc.totalMoney;
    return r;
}

}  // namespace

CareerResult SimulateCareer(const CareerOptions& o) {
    auto wallStart = std::chrono::steady_clock::now();
    CareerResult result;
    result.seed = o.seed;
    std::optional<ScratchFolder> scratch;
    if (!o.dataDir) scratch.emplace("ridgeline-career", o.seed);
    const std::filesystem::path dataDir = o.dataDir ? *o.dataDir : scratch->path;
    CareerGame game(o, dataDir, scratch.has_value());
    if (!game.Start(result.error)) {
        result.failed = true;
        return result;
    }
    GameController& gc = *game.gc();
    std::map<int, int> triesAt;  // races without a win at a level so far
    for (int index = 0; index < o.maxRaces && !StopRequested(); ++index) {
        CareerShopper(game, result.purchases, index - 1).Shop();
        CareerRace race = RunCareerRace(game, o, index, result.error);
        if (!result.error.empty()) {
            result.failed = true;
            break;
        }
        result.races.push_back(race);
        engine::EventLog::Emit(events::CareerRace, {{"race", index}, {"level", race.level}, {"car", race.car},
                                             {"upgrades", race.upgrades}, {"win", race.win}, {"place", race.place},
                                             {"totalMoney", race.moneyAfter}});
        if (race.win) {
            triesAt.erase(race.level);
            if (race.level >= o.lastLevel || gc.done) {
                result.completed = true;
                break;
            }
        } else if (++triesAt[race.level] >= o.stallTries) {
            result.stalled = true;
            result.stallLevel = race.level;
            engine::EventLog::Emit(events::CareerStall, {{"level", race.level}, {"tries", o.stallTries}, {"car", race.car},
                                                  {"upgrades", race.upgrades}});
            break;
        }
    }
    if (!result.completed && !result.stalled && !result.failed) {
        result.failed = true;
        result.error = StopRequested() ? "stopped" : "no end after " + std::to_string(o.maxRaces) + " races";
    }
    engine::EventLog::Emit(events::CareerEnd, {{"races", result.races.size()}, {"completed", result.completed},
                                        {"stalled", result.stalled}, {"totalMoney", gc.totalMoney}});
    // The progress as it stands goes to the store (a screen change saves it), as when a player leaves.
    gc.OnClickBtnName(std::string(command::ToTitle));
    game.Frame();
    result.simSeconds = game.app().time().time;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

nlohmann::json CareerToJson(const CareerResult& c) {
    nlohmann::json races = nlohmann::json::array(), purchases = nlohmann::json::array(), levels = nlohmann::json::array();
    for (const auto& r : c.races)
        races.push_back({{"index", r.index}, {"level", r.level}, {"car", r.car}, {"upgrades", r.upgrades},
                         {"win", r.win}, {"place", r.place}, {"death", r.death}, {"timedOut", r.timedOut},
                         {"gaveUp", r.gaveUp},
                         {"finishTime", r.place > 0 ? nlohmann::json(r.finishTime) : nlohmann::json(nullptr)},
                         {"moneyBefore", r.moneyBefore}, {"moneyAfter", r.moneyAfter}});
    for (const auto& p : c.purchases)
        purchases.push_back({{"afterRace", p.afterRace}, {"car", p.car},
                             {"kind", p.kind < 0 ? nlohmann::json(nullptr) : nlohmann::json(p.kind)},
                             {"level", p.level}, {"price", p.price}, {"moneyAfter", p.moneyAfter}});
    // Per level: the races it took, and the car and upgrades of its last race there.
    std::map<int, nlohmann::json> byLevel;
    for (const auto& r : c.races) {
        auto& l = byLevel[r.level];
        if (l.is_null()) l = {{"level", r.level}, {"races", 0}, {"wins", 0}, {"timedOut", 0}, {"firstRace", r.index}};
        l["races"] = l["races"].get<int>() + 1;
        l["wins"] = l["wins"].get<int>() + (r.win ? 1 : 0);
        l["timedOut"] = l["timedOut"].get<int>() + (r.timedOut ? 1 : 0);
        l["car"] = r.car;
        l["upgrades"] = r.upgrades;
        l["moneyAfter"] = r.moneyAfter;
    }
    for (auto& [level, l] : byLevel) levels.push_back(l);
    return {{"seed", c.seed},           {"completed", c.completed},  {"stalled", c.stalled},
            {"stallLevel", c.stallLevel}, {"failed", c.failed},     {"error", c.error},
            {"totalRaces", c.races.size()}, {"finalMoney", c.races.empty() ? 0 : c.races.back().moneyAfter},
            {"simSeconds", c.simSeconds}, {"wallSeconds", c.wallSeconds}, {"levels", levels},
            {"races", races},             {"purchases", purchases}};
}

CareerResult CareerFromJson(const nlohmann::json& j) {
    CareerResult c;
    c.seed = j.value("seed", 0u);
    c.completed = j.value("completed", false);
    c.stalled = j.value("stalled", false);
    c.stallLevel = j.value("stallLevel", 0);
    c.failed = j.value("failed", false);
    c.error = j.value("error", "");
    c.simSeconds = j.value("simSeconds", 0.0);
    c.wallSeconds = j.value("wallSeconds", 0.0);
    for (const auto& r : j.value("races", nlohmann::json::array())) {
        CareerRace x;
        x.index = r.value("index", 0);
        x.level = r.value("level", 0);
        x.car = r.value("car", 0);
        x.upgrades = r.value("upgrades", std::array<int, 4>{});
        x.win = r.value("win", false);
        x.place = r.value("place", 0);
        x.death = r.value("death", false);
        x.timedOut = r.value("timedOut", false);
        x.gaveUp = r.value("gaveUp", false);
        if (auto t = r.find("finishTime"); t != r.end() && t->is_number()) x.finishTime = t->get<double>();
        x.moneyBefore = r.value("moneyBefore", 0LL);
        x.moneyAfter = r.value("moneyAfter", 0LL);
        c.races.push_back(x);
    }
    for (const auto& p : j.value("purchases", nlohmann::json::array())) {
        CareerPurchase x;
        x.afterRace = p.value("afterRace", -1);
        x.car = p.value("car", 0);
        if (auto k = p.find("kind"); k != p.end() && k->is_number()) x.kind = k->get<int>();
        x.level = p.value("level", 0);
        x.price = p.value("price", 0LL);
        x.moneyAfter = p.value("moneyAfter", 0LL);
        c.purchases.push_back(x);
    }
    return c;
}

std::string FormatCareer(const nlohmann::json& c) {
    static const char* const kKinds[4] = {"power", "speed", "nitro", "coolness"};
    std::string out;
    char buf[256];
    std::snprintf(buf, sizeof buf, "career (seed %u): %s after %d races, money $%lld\n", c["seed"].get<unsigned>(),
                  c["completed"].get<bool>() ? "completed"
                  : c["stalled"].get<bool>() ? ("STALLED on level " + std::to_string(c["stallLevel"].get<int>())).c_str()
                                             : ("failed: " + c["error"].get<std::string>()).c_str(),
                  c["totalRaces"].get<int>(), c["finalMoney"].get<long long>());
    out += buf;
    out += "  level  races  wins  timed out  car  upgrades P,S,N,C  money after\n";
    for (const auto& l : c["levels"]) {
        auto u = l["upgrades"];
        std::snprintf(buf, sizeof buf, "  %5d  %5d  %4d  %9d  %3d  %d,%d,%d,%d            $%lld\n", l["level"].get<int>(),
                      l["races"].get<int>(), l["wins"].get<int>(), l["timedOut"].get<int>(), l["car"].get<int>(),
                      u[0].get<int>(), u[1].get<int>(), u[2].get<int>(), u[3].get<int>(), l["moneyAfter"].get<long long>());
        out += buf;
    }
    out += "  purchases:\n";
    for (const auto& p : c["purchases"]) {
        if (p["kind"].is_null())
            std::snprintf(buf, sizeof buf, "    after race %d: car %d for $%lld (left $%lld)\n", p["afterRace"].get<int>() + 1,
                          p["car"].get<int>(), p["price"].get<long long>(), p["moneyAfter"].get<long long>());
        else
            std::snprintf(buf, sizeof buf, "    after race %d: car %d %s level %d for $%lld (left $%lld)\n",
                          p["afterRace"].get<int>() + 1, p["car"].get<int>(), kKinds[p["kind"].get<int>() & 3],
                          p["level"].get<int>(), p["price"].get<long long>(), p["moneyAfter"].get<long long>());
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "  simulated %.0f s in %.1f s wall-clock\n", c["simSeconds"].get<double>(),
                  c["wallSeconds"].get<double>());
    out += buf;
    return out;
}

std::string CareerUsage() {
    return "Usage: ridgeline sim --career [--seed S] [--stall-tries N] [--levels N] [--data-dir DIR] [--events LOG] [--json]\n"
           "  plays a whole career from a fresh save with the human-like driver: the highest open level,\n"
           "  again when lost, buying the best car or upgrade it can afford in the garage between races\n"
           "  --seed S         the game's random draws and the driver's mistakes (default 1)\n"
           "  --stall-tries N  races lost in a row at one level that make a stall (default 30)\n"
           "  --levels N       stop once level N is won (default " + std::to_string(rules::kLevels) + ")\n"
           "  --data-dir DIR   keep the saves in DIR, going on from a save there (default: a temporary folder)\n"
           "  --events LOG     the event log of the whole career    --json  machine-readable output\n"
           "  Exit code 0 when the career got through, 1 when it stalled or could not run.\n";
}

int RunCareer(const std::vector<std::string>& args) {
    CareerOptions o;
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "ridgeline sim: %s\n", message.c_str());
        return 2;
    };
    auto number = [](const std::string& s, long lo, long hi, long& out) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--career") continue;
        if (a == "--json") {
            o.json = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::fputs(CareerUsage().c_str(), stdout);
            return 0;
        }
        if (a != "--seed" && a != "--stall-tries" && a != "--levels" && a != "--data-dir" && a != "--events")
            return fail("unknown option '" + a + "' for --career");
        if (i + 1 >= args.size()) return fail("option " + a + " needs a value");
        const std::string& v = args[++i];
        long n = 0;
        if (a == "--seed") {
            if (!number(v, 0, 4294967295L, n)) return fail("--seed must be a whole number from 0 to 4294967295, got '" + v + "'");
            o.seed = unsigned(n);
        } else if (a == "--stall-tries") {
            if (!number(v, 1, 100000, n)) return fail("--stall-tries must be a whole number from 1 to 100000, got '" + v + "'");
            o.stallTries = int(n);
        } else if (a == "--levels") {
            if (!number(v, 1, rules::kLevels, n))
                return fail("--levels must be a level from 1 to " + std::to_string(rules::kLevels) + ", got '" + v + "'");
            o.lastLevel = int(n);
        } else if (a == "--data-dir") {
            o.dataDir = v;
        } else {
            o.eventLog = v;
        }
    }
    CatchStopSignals();
    engine::Log::SetLevel(engine::LogLevel::Error);
    CareerResult career = SimulateCareer(o);
    if (int signal = StopSignal()) {
        std::fprintf(stderr, "ridgeline sim: stopped by signal %d (%s)\n", signal, strsignal(signal));
        return 128 + signal;
    }
    auto j = CareerToJson(career);
    if (o.json) std::printf("%s\n", j.dump().c_str());
    else std::fputs(FormatCareer(j).c_str(), stdout);
    if (career.stalled)
        std::fprintf(stderr, "ridgeline sim: the career stalled on level %d (%d races without a win)\n",
                     career.stallLevel, o.stallTries);
    else if (career.failed)
        std::fprintf(stderr, "ridgeline sim: the career could not be played: %s\n", career.error.c_str());
    return career.completed ? 0 : 1;
}

}  // namespace app
