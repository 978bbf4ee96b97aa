/*
 * Hands web links to the desktop, shows a short notice and passes on a request to quit. OpenURL
 * filters a link by its scheme and characters before an opener gets it, and a refused link can end
 * in a toast instead. ShowToast stores the text and a countdown; the overlay added by
 * AttachRenderer reads both while drawing, and EndFrame runs the countdown down and rests once it
 * is over.
 */
#include "engine/platform/OsServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>
#include <cctype>

#include "engine/core/Application.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderModule.h"

extern char** environ;

namespace engine {

namespace {

std::string Scheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool SafeForOpener(const std::string& url) {
    // One argument to xdg-open, no shell involved; still refuse control characters and a
    // leading dash, which the opener could read as an option.
    if (url.empty() || url[0] == '-') return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool SpawnOpener(const std::string& url) {
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // posix_spawnp returns its error code directly, so rc is what tells failure. True from here
    // means that the process started, not that a page opened: the waiter drops the exit status.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Log::Warning("cannot start xdg-open for ", url);
        return false;
    }
    // Reap it without blocking the frame: a detached waiter.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

OsServices::OsServices() = default;

OsServices::~OsServices() {
    // The overlay's callback captures this, so it has to go before the object does.
    if (render_ && overlayId_) render_->RemoveOverlay(overlayId_);
}

OsServices* OsServices::Current() {
    Application* app = Application::Current();
    return app ? app->GetModule<OsServices>() : nullptr;
}

bool OsServices::OpenURL(const std::string& url) {
    std::string scheme = Scheme(url);
    EventLog::Emit(events::OpenUrl, {{"url", url}});
    if ((scheme != "http" && scheme != "https") || !SafeForOpener(url)) {
        Log::Info("link not opened on this desktop: ", url);
        if (!phoneOnlyText.empty()) ShowToast(phoneOnlyText);
        return false;
    }
    // Recorded before the opener runs, so openedUrls also holds links whose opener then failed.
    opened_.push_back(url);
    if (urlOpener) return urlOpener(url);
    return SpawnOpener(url);
}

void OsServices::ShowToast(const std::string& text) {
    toast_ = text;
    toastLeft_ = toastSeconds;
    // EndFrame rests itself when no toast is left; without this wake the new countdown would not
    // run.
    Wake(kEndFrame);
    EventLog::Emit(events::Toast, {{"text", text}});
}

std::string OsServices::AppVersion() const { return RIDGELINE_VERSION; }

void OsServices::Quit() {
    EventLog::Emit(events::Quit);
    if (auto* app = Application::Current()) app->Quit();
}

void OsServices::AttachRenderer(RenderModule& render) {
    render_ = &render;
    overlayId_ = render.AddOverlay(1000000, [this](Graphics& g) {
        if (toastLeft_ <= 0 || toast_.empty()) return;
        Vec2 size = g.size();
        // Sizes are laid out for a height of 600: at 1200 pixels the scale is 2 and the text size
        // 40.
        float scale = size.y / 600.f;
        FontStyle style;
        style.size = 20 * scale;
        style.color = Color::White();
        style.hAlign = HAlign::Center;
        style.vAlign = VAlign::Middle;
        Vec2 text = g.MeasureText(toast_, style);
        float w = text.x + 48 * scale, h = text.y + 24 * scale;
        Rect box{(size.x - w) / 2, size.y - h - 60 * scale, w, h};
        // With 0.15 s left this gives 0.5; above 0.3 s it is capped at 1.
        float alpha = std::min(1.f, toastLeft_ / 0.3f);  // fades out over its last 0.3 s
        g.PushOpacity(alpha);
        g.FillRoundedRect(box, h / 2, Color(0.12f, 0.12f, 0.12f, 0.88f));
        g.DrawText(toast_, box, style);
        g.PopOpacity();
    });
}

void OsServices::EndFrame() {
    if (toastLeft_ > 0) {
        // The notice belongs to the system, not the game: it runs on real time through pauses.
        Application* app = Application::Current();
        toastLeft_ -= app ? app->time().unscaledDeltaTime : 0.f;
    }
    if (toastLeft_ <= 0) Rest(kEndFrame);  // until the next toast
}

}  // namespace engine
