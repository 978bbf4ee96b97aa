/*
 * Keeps a logo screen up while the main menu scene loads, then fades it and destroys it. Start
 * picks the logo and launches LoadAsync, the routine that carries the sequence to its end. Update
 * runs beside it and notes when the engine's splash screen goes away, so that splash time is not
 * counted as time the logo was seen. Both write doneShowingSplashScreen and
 * timeShowingSplashScreen, and both measure from the start stored in time.
 */
#include "ui/Kesh_PreloadingScreen.h"

#include "engine/core/Application.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/OsServices.h"
#include "engine/tween/Tween.h"
#include "publisher/Kesh_Controller.h"
#include "state/GameState.h"

namespace Kesh {

namespace {

// Moves only the alpha, on unscaled time, so a changed or stopped time scale does not hold up the
// fade. A null graphic is skipped, which lets the caller pass each optional part without a check.
void FadeOut(engine::Graphic* g, float duration) {
    if (!g) return;
    engine::Tween::To(&g->gameObject(), [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, 0.f, duration)
        .SetUnscaled();
}

}  // namespace

void Kesh_PreloadingScreen::Awake() {
    // The routine goes on after the main menu has replaced the start scene.
    engine::Application::Get().scenes().DontDestroyOnLoad(&gameObject());
}

void Kesh_PreloadingScreen::Start() {
    // Until LoadAsync reuses it, this field holds the moment the screen started; the splash time
    // is measured from it.
    time = engine::Time::time();
    bool dunmarch = Kesh_Controller::isDunmarchGames();
    if (preloaderDunmarch) preloaderDunmarch->gameObject().SetActive(dunmarch);
    if (preloaderOstrel) preloaderOstrel->gameObject().SetActive(!dunmarch);
    StartRoutine(LoadAsync("MainMenuMobile", engine::LoadSceneMode::Single));
    if (version)
        if (auto* os = engine::OsServices::Current()) version->text = os->AppVersion();
}

void Kesh_PreloadingScreen::Update() {
    if (doneShowingSplashScreen) return;
    wasShowingSplashScreen = engine::Application::Get().splashScreenShowing;
    // Catches the change from showing to not showing, which needs last frame's value. If no splash
    // was ever seen, this never fires and the splash time stays 0.
    if (!wasShowingSplashScreen && wasShowingSplashScreenLast) {
        doneShowingSplashScreen = true;
        timeShowingSplashScreen = engine::Time::time() - time;
    }
    wasShowingSplashScreenLast = wasShowingSplashScreen;
}

engine::Routine Kesh_PreloadingScreen::LoadAsync(std::string val, engine::LoadSceneMode mode) {
    auto& app = engine::Application::Get();
    // Scene loads here have no priority setting: every load completes on the next frame.
    auto op = app.scenes().LoadSceneAsync(val, mode);
    while (!op->isDone) co_await engine::WaitFrame();
    if (engine::Scene* scene = app.scenes().GetSceneByName(val)) app.scenes().SetActiveScene(scene);
    // While the splash still covers the display its time is brought up to date each frame. Setting
    // the done flag makes Update return early, so only this loop writes the value from here on.
    while (app.splashScreenShowing) {
        doneShowingSplashScreen = true;
        timeShowingSplashScreen = engine::Time::time() - time;
        co_await engine::WaitFrame();
    }
    // From here time means how long the logo has been visible. Started at 2 s, splash gone after 3
    // s and now 5.5 s gives 0.5, so with a preloaderDurationMax of 3 the wait below is 2.5 s.
    time = engine::Time::time() - time - timeShowingSplashScreen;
    if (time < 0) time = 0;
    if (time < preloaderDurationMax) co_await engine::WaitSeconds(float(preloaderDurationMax - time));
    if (dotsAnim) dotsAnim->SetTrigger("done");
    co_await engine::WaitSeconds(1);
    FadeOut(backgroundOverlay.get(), fadeDuration);
    FadeOut(preloaderDunmarch.get(), fadeDuration);
    FadeOut(preloaderOstrel.get(), fadeDuration);
    FadeOut(version.get(), fadeDuration);
    if (dotsAnim)
        for (auto& dot : dotsAnim->dots) FadeOut(dot.get(), fadeDuration);
    // Init comes after the menu scene has loaded and as the fade begins, so the game starts up
    // beneath the fading logo.
    if (GameState::Current()) GameState::Current()->Init();
    co_await engine::WaitSeconds(fadeDuration);
    if (auto* kc = Kesh_Controller::instance.get()) kc->googleAds.showBanner();
    // This must stay the last step: the object that goes away is the one that runs this routine.
    engine::Destroy(&gameObject());
}

template <class V>
void Kesh_PreloadingScreen::Describe(V& v) {
    v.State("preloaderDurationMax", preloaderDurationMax)
     .State("fadeDuration", fadeDuration)
     .State("wasShowingSplashScreenLast", wasShowingSplashScreenLast)
     .State("wasShowingSplashScreen", wasShowingSplashScreen)
     .State("doneShowingSplashScreen", doneShowingSplashScreen)
     .State("timeShowingSplashScreen", timeShowingSplashScreen)
     .State("time", time)
     .Show("dunmarchShown", [&] { return preloaderDunmarch && preloaderDunmarch->gameObject().activeSelf(); })
     .Show("ostrelShown", [&] { return preloaderOstrel && preloaderOstrel->gameObject().activeSelf(); });
}
ENGINE_FIELDS_OF(Kesh_PreloadingScreen)

}  // namespace Kesh
