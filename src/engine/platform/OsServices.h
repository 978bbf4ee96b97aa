// What the operating system offers the game: opening links, the short on-screen notice
// (toast), the app version, quitting. Links the desktop cannot open (store and social-app
// schemes) are logged and shown as a toast instead of being run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"

namespace engine {

class RenderModule;

class OsServices : public EngineModule {
public:
    OsServices();
    ~OsServices() override;

    // http and https links go to the desktop's opener (xdg-open), started without a shell.
    // Anything else is not run. Returns whether the link was handed on.
    bool OpenURL(const std::string& url);
    // The toast for a link this desktop does not open; none when empty. The application words it.
    std::string phoneOnlyText;
    // Replaces the opener (tests, or platforms with another opener); receives the URL.
    std::function<bool(const std::string&)> urlOpener;
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // A short notice over everything, for about toastSeconds of real time.
    void ShowToast(const std::string& text);
    const std::string& toastText() const { return toast_; }
    bool toastVisible() const { return toastLeft_ > 0; }
    float toastSeconds = 2.0f;

    std::string AppVersion() const;
    void Quit();

    // Draws the toast through the render module's overlays (if there is one).
    void AttachRenderer(RenderModule& render);

    void EndFrame() override;

    static OsServices* Current();

private:
    std::string toast_;
    float toastLeft_ = 0;
    std::vector<std::string> opened_;
    RenderModule* render_ = nullptr;
    int overlayId_ = 0;
};

}  // namespace engine
