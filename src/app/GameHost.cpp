#include "app/GameHost.h"

#include <chrono>
#include <random>

#include "app/HelpOverlay.h"
#include "app/WindowConventions.h"
#include "content/ContentLibrary.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "publisher/PublisherConfig.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/OsServices.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderModule.h"
#include "engine/storage/StorageModule.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UIModule.h"
#include "state/GameBindings.h"
#include "game/GameController.h"
#include "game/GameSetup.h"
#include "game/PadConnection.h"
#include "state/GameEvents.h"
#include "state/GameLayers.h"
#include "state/ScreenNames.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarInput.h"
#include "vehicle/PadRumble.h"
#include "state/GameIdentity.h"

namespace app {

namespace {

// Menu navigation is for menus: while a race runs, the arrows and pad buttons drive the car.
bool RaceRunning() {
    GameController* gc = GameController::instance.get();
    return gc && gc->gameRunning && !gc->pauseOn;
}

// Hands the platform's pointers to the UI's event system.
class UiPointers final : public engine::PointerSink {
public:
    explicit UiPointers(engine::UIModule& ui) : ui_(ui) {}
    void PointerDown(int id, engine::Vec2 p) override { ui_.events().PointerDown(id, p); }
    void PointerMove(int id, engine::Vec2 p) override { ui_.events().PointerMove(id, p); }
    void PointerUp(int id, engine::Vec2 p) override { ui_.events().PointerUp(id, p); }

private:
    engine::UIModule& ui_;
};

// Keyboard and game-pad menu navigation through the menu actions' bindings (arrows / d-pad
// move the selection, Return / pad A submit by default). Runs right after the input is polled.
class MenuNavigation final : public engine::EngineModule {
public:
    MenuNavigation(engine::Input& input, engine::UIModule& ui) : input_(input), ui_(ui) {}
    void BeginFrame() override {
        if (input_.NothingDown()) return;  // no press to navigate by
        auto& es = ui_.events();
        if (!es.sendNavigationEvents || RaceRunning()) return;
        using engine::MoveDirection;
        if (input_.GetActionDown(action::MenuUp)) es.Navigate(MoveDirection::Up);
        if (input_.GetActionDown(action::MenuDown)) es.Navigate(MoveDirection::Down);
        if (input_.GetActionDown(action::MenuLeft)) es.Navigate(MoveDirection::Left);
        if (input_.GetActionDown(action::MenuRight)) es.Navigate(MoveDirection::Right);
        if (input_.GetActionDown(action::MenuSelect)) es.Submit();
    }

private:
    engine::Input& input_;
    engine::UIModule& ui_;
};

// Headless runs draw only the frames that are looked at: drawing is switched off again after
// the frame a screenshot was taken in.
class DrawOnDemand final : public engine::EngineModule {
public:
    explicit DrawOnDemand(engine::Application& app) : app_(app) {}
    void EndFrame() override { app_.renderEnabled = false; }
    uint8_t Presents() const override { return engine::presentation::kSight; }

private:
    engine::Application& app_;
};

// --autoplay: hands the player's car to the autopilot as soon as it is placed.
class AutoplayModule final : public engine::EngineModule {
public:
    void BeginFrame() override {
        GameController* gc = GameController::instance.get();
        engine::GameObject* car = gc ? gc->player.get() : nullptr;
        if (!car || car == piloted_.get()) return;
        if (auto* input = car->GetComponent<CarInput>()) {
            Autopilot::Attach(*input);
            piloted_ = car;
        }
    }

private:
    engine::Ref<engine::GameObject> piloted_;
};

// --level / --car: once the title screen is up and the start-up preloader has gone, starts that
// race straight away (the preloader asks for the menus' banner as it goes; starting before that
// left the banner over the race). It does not unlock anything: the level is played as a level
// below the highest unlocked one would be.
class DirectStart final : public engine::EngineModule {
public:
    DirectStart(int level, int car) : level_(level), car_(car) {}
    void BeginFrame() override {
        if (done_) return;
        GameController* gc = GameController::instance.get();
        engine::GameObject* title = gc ? gc->GetScreen(screen::Title) : nullptr;
        if (!title || !title->activeInHierarchy()) return;
        if (engine::Application::Get().scenes().Find("Preloader", true)) return;
        done_ = true;
        if (car_ > 0) gc->currentCar = car_;
        gc->currentLevel = level_;
        gc->InitiateGame(level_);
    }

private:
    int level_, car_;
    bool done_ = false;
};

// A seed that differs from launch to launch: the wall clock mixed with the system's entropy.
unsigned ClockSeed() {
    auto ticks = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    uint64_t mixed = ticks ^ (uint64_t(std::random_device{}()) << 16);
    return unsigned(mixed ^ (mixed >> 32));
}

}  // namespace

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {
    using namespace engine;
    std::unique_ptr<Clock> clock;
    if (options_.headless) clock = std::make_unique<ManualClock>();
    else clock = std::make_unique<RealClock>();
    app_ = std::make_unique<Application>(std::move(clock));
    Application& a = *app_;
    // Without a renderer this is a simulation: nothing of it is ever seen or heard, and its
    // presentation is left out. (The headless host draws on demand and its null audio device
    // keeps what it would have played, so it keeps both.)
    if (!options_.render) a.SetAudience(presentation::kNothing);
    if (!options_.eventLog.empty()) a.events().Open(options_.eventLog);
    a.events().SetCapture(options_.captureEvents);
    // Every launch draws its own bots and bot nitro unless a seed is given; the seed is logged
    // so that any race can be played again with --seed.
    seed_ = options_.seed ? *options_.seed : ClockSeed();
    a.random().Seed(seed_);
    a.events().Write(events::RandomSeed, {{"seed", seed_}, {"given", options_.seed.has_value()}}, 0, 0);
    engine::Log::Info("random seed ", seed_, options_.seed ? " (given)" : " (from the clock; --seed repeats it)");

    // Module order is the order of their hooks within each phase of a frame.
    input_ = &a.AddModule<Input>(!options_.headless);
    game::DeclareBindings(input_->bindings());
    settings_ = &a.AddModule<Settings>(options_.settingsFile);
    const bool settingsDamaged = settings_->Load(input_->bindings()) == Settings::LoadResult::Damaged;
    if (options_.windowFromSettings) {
        options_.width = settings_->window.width;
        options_.height = settings_->window.height;
        options_.fullscreen = options_.fullscreen || settings_->window.fullscreen;
    }
    storage_ = &a.AddModule<StorageModule>(DataFolder::Resolve(game::kFolderName, options_.dataDir)
                                               .SetDurability(options_.scratchData ? engine::Durability::Scratch
                                                                                   : engine::Durability::Flushed));
    game::RegisterLayers();  // before the world: it starts with the game's collision matrix
    physics_ = &a.AddModule<PhysicsWorld>();
    tweens_ = &a.AddModule<TweenModule>();
    audio_ = &a.AddModule<AudioModule>(options_.headless ? AudioOutput::Null : AudioOutput::Device);
    RenderSettings rs = options_.headless ? RenderSettings::Headless(options_.width, options_.height) : RenderSettings{};
    rs.width = options_.width;
    rs.height = options_.height;
    rs.fullscreen = options_.fullscreen;
    rs.title = game::kWindowTitle;
    if (options_.windowFromSettings) {
        rs.x = settings_->window.x;
        rs.y = settings_->window.y;
    }
    if (options_.render) render_ = &a.AddModule<RenderModule>(rs);
    ui_ = &a.AddModule<UIModule>();
    if (options_.headless) ui_->SetScreenSize({float(options_.width), float(options_.height)});
    if (!options_.render) ui_->layoutEveryFrame = false;
    window_ = &a.AddModule<WindowConventions>(*input_, options_.headless ? nullptr : render_, *settings_);
    help_ = &a.AddModule<HelpOverlay>(*input_, render_);
    a.AddModule<MenuNavigation>(*input_, *ui_);
    os_ = &a.AddModule<OsServices>();
    os_->phoneOnlyText = game::kPhoneOnlyToast;
    a.AddModule<HttpClient>().userAgent = game::kUserAgent;
    a.AddModule<Kesh::PublisherConfig>(LoadPublisherSettings(storage_->folder().Path()));
    if (render_) os_->AttachRenderer(*render_);
    if (settingsDamaged) os_->ShowToast("The settings file was damaged: defaults are used");
    pointers_ = std::make_unique<UiPointers>(*ui_);
    input_->SetPointerSink(pointers_.get());
    input_->onResize = [this](int, int) {
        if (render_) render_->OnWindowResized();
    };
    a.AddModule<game::PadConnection>(*input_);
    a.AddModule<PadRumble>(*input_);
    if (options_.autoplay) a.AddModule<AutoplayModule>();
    if (options_.startLevel > 0) a.AddModule<DirectStart>(options_.startLevel, options_.startCar);
    if (options_.headless) {
        a.AddModule<DrawOnDemand>(a);
        a.renderEnabled = false;
    }

    content::ContentLibrary().Register(a);
    if (options_.registerGame) game::RegisterGame(a);
}

GameHost::~GameHost() {
    if (input_) input_->SetPointerSink(nullptr);
    app_.reset();  // before the pointer adapter it may still call
}

Kesh::PublisherSettings GameHost::LoadPublisherSettings(const std::filesystem::path& dataFolder) {
    Kesh::PublisherSettings s = Kesh::PublisherConfig::FromContent(content::ContentLibrary::DefaultRoot());
    std::error_code ec;
    if (std::filesystem::exists(dataFolder / "publisher.json", ec))
        for (const auto& p : s.ApplyFile(dataFolder / "publisher.json")) engine::Log::Warning(p);
    if (options_.publisherFile) {
        for (const auto& p : s.ApplyFile(*options_.publisherFile)) {
            engine::Log::Error(p);
            publisherSettingsBad_ = true;
        }
    }
    return s;
}

bool GameHost::Boot() {
    if (publisherSettingsBad_) {
        engine::Log::Error("the publisher settings of --publisher have errors");
        return false;
    }
    if (!app_->scenes().Has("Start")) {
        engine::Log::Error("the start scene is missing");
        return false;
    }
    return app_->scenes().LoadScene("Start");
}

void GameHost::Screenshot(const std::string& path) {
    if (!render_) return;
    render_->RequestScreenshot(path);
    app_->renderEnabled = true;
}

}  // namespace app
