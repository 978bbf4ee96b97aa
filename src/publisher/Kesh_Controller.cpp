#include "publisher/Kesh_Controller.h"

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/OsServices.h"

namespace Kesh {

thread_local engine::Ref<Kesh_Controller> Kesh_Controller::instance;
thread_local bool Kesh_Controller::isDunmarch = true;

namespace {

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string Kesh_Controller::SiteOf(WebSiteEnum site) {
    return site == WebSiteEnum::OstrelGames ? "https://www.ostrelgames.com" : "https://www.dunmarchgames.com";
}

std::string Kesh_Controller::SocialPageOf(WebSiteEnum site) {
    return site == WebSiteEnum::OstrelGames ? "284716503921847" : "193847562019384";
}

std::string Kesh_Controller::NameOf(WebSiteEnum site) {
    return site == WebSiteEnum::OstrelGames ? "OstrelGames" : "DunmarchGames";
}

std::string Kesh_Controller::GetDomain() { return SiteOf(WebSiteEnum::OstrelGames); }

void Kesh_Controller::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::Application::Get().scenes().DontDestroyOnLoad(&gameObject());
    isOnMobile = true;
    isDunmarch = WebSite == WebSiteEnum::DunmarchGames;
    engine::Time::SetTargetFrameRate(30);
}

void Kesh_Controller::Start() {
    if (instance.get() != this) return;
    if (!initialized) {
        initialized = true;
        // The promotion feed starts here once it exists; the orientation is fixed on desktop.
        googleAds.RequestBanner();
        googleAds.interstitialShowAfterLoad = false;
        googleAds.interstitialFailedToLoad = false;
        googleAds.interstitialFailedToLoadTime = 2;
        googleAds.RequestNewInterstitial();
    }
}

void Kesh_Controller::OnDestroy() {
    if (instance.get() != this) return;
    googleAds.Destroy();
    instance = nullptr;
}

void Kesh_Controller::OpenLink(const std::string& url) {
    if (auto* os = engine::OsServices::Current()) os->OpenURL(url);
    else engine::Log::Debug("no OS services to open ", url);
}

void Kesh_Controller::OpenPreloaderGameLink() {
    OpenLink(SiteOf(WebSite) + "/?utm_source=" + GetDomainTrim() +
             "&utm_medium=game&utm_content=preloader&utm_campaign=" + GameName);
}

void Kesh_Controller::OpenPlayFullGameLink() {
    OpenLink(SiteOf(WebSite) + "/games/" + Trim(NameLink) + ".html?utm_source=" + GetDomainTrim() +
             "&utm_medium=game&utm_content=exclusive&utm_campaign=" + GameName);
}

void Kesh_Controller::OpenWalkthroughGameLink() {
    OpenLink(SiteOf(WebSite) + "/games/walkthrough/" + Trim(NameLink) + ".html?utm_source=" + GetDomainTrim() +
             "&utm_medium=game&utm_content=walkthrough&utm_campaign=" + GameName);
}

void Kesh_Controller::OpenMoreGamesLink() { OpenLink("market://search?q=pub:" + NameOf(WebSite)); }

void Kesh_Controller::OpenLogoGameLink() { OpenMoreGamesLink(); }

void Kesh_Controller::OpenFacebookLink() { OpenLink("fb://page/" + SocialPageOf(WebSite)); }

std::string Kesh_Controller::GetAdsCampain() const {
    return "?utm_source=" + GetDomainTrim() + "&utm_medium=game&utm_content=ads&utm_campaign=" + GameName;
}

void Kesh_Controller::ShowToast(const std::string& text) {
    toastString = text;
    if (auto* os = engine::OsServices::Current()) os->ShowToast(toastString);
}

int Kesh_Controller::Random(int min, int max) {
    // The engine's range excludes its upper bound.
    return engine::Random::Current().Range(min, max + 1);
}

std::string Kesh_Controller::AddOrdinal(int val) {
    std::string n = std::to_string(val);
    if (val <= 0) return n;
    switch (val % 100) {
        case 11: case 12: case 13: return n + "th";
        default: break;
    }
    switch (val % 10) {
        case 1: return n + "st";
        case 2: return n + "nd";
        case 3: return n + "rd";
        default: return n + "th";
    }
}

std::optional<std::vector<std::uint8_t>> Kesh_Controller::ConvertToByteArray(
    const std::optional<std::vector<std::int32_t>>& val) {
    if (!val) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(val->size() * 4);
    for (std::int32_t v : *val) {
        auto u = static_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(u >> (8 * b)));
    }
    return out;
}

std::optional<std::vector<std::int32_t>> Kesh_Controller::ConvertToArray(
    const std::optional<std::vector<std::uint8_t>>& val) {
    if (!val) return std::nullopt;
    std::vector<std::int32_t> out(val->size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        std::uint32_t u = 0;
        for (int b = 0; b < 4; ++b) u |= std::uint32_t((*val)[i * 4 + size_t(b)]) << (8 * b);
        out[i] = static_cast<std::int32_t>(u);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Kesh_Controller::ConvertToByteArray2(const std::optional<engine::Int32Grid>& val) {
    if (!val) return std::nullopt;
    auto bytes = engine::EncodeInt32Grid(*val);
    if (bytes.empty()) return std::nullopt;  // a grid whose values do not fill its shape
    return bytes;
}

std::optional<engine::Int32Grid> Kesh_Controller::ConvertToArray2(const std::optional<std::vector<std::uint8_t>>& val) {
    if (!val) return std::nullopt;
    return engine::DecodeInt32Grid(*val);
}

void Kesh_Controller::ListFields(engine::Fields& f) const {
    f("initialized", initialized)("isOnMobile", isOnMobile)("WebSite", WebSite)("GameName", GameName)
     ("NameLink", NameLink)("GameID", GameID)("toastString", toastString)("isDunmarch", isDunmarch)
     ("bannerViewVisible", googleAds.bannerViewVisible)("interstitialTimeCurrent", googleAds.interstitialTimeCurrent);
}

}  // namespace Kesh
