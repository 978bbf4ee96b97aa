/*
 * Sets up the one live publisher controller from the deployment settings, builds the house adverts
 * under it and opens the outbound links. ApplySettings has to fill the fields before Awake and
 * Start read them: Awake claims the static instance and derives the brand flag, then Start
 * launches the feed routine and gives the ad wrapper its network. The adverts call back into
 * NextCreative, which draws on the game state and the big promotion list. The instance, lists,
 * change events and feed endpoint are thread_local, so each thread has its own set. The remaining
 * static helpers do not need an instance.
 */
#include "publisher/Kesh_Controller.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/EventLog.h"
#include "engine/core/Time.h"
#include "engine/platform/OsServices.h"
#include "engine/ui/Canvas.h"
#include "state/GameState.h"
#include "publisher/Encryption.h"
#include "publisher/PublisherConfig.h"
#include "state/GameEvents.h"

namespace Kesh {

thread_local engine::Ref<Kesh_Controller> Kesh_Controller::instance;
thread_local bool Kesh_Controller::isDunmarch = true;
thread_local std::shared_ptr<ObjectsWWW> Kesh_Controller::adsImageBigMobile;
thread_local std::shared_ptr<ObjectsWWW> Kesh_Controller::adsImageSmallMobile;
thread_local engine::UIEvent<> Kesh_Controller::OnAdsBigMobileChange;
thread_local engine::UIEvent<> Kesh_Controller::OnAdsSmallMobileChange;
thread_local std::string Kesh_Controller::callUrlPhp;

namespace {

// Cuts white space at both ends only: " hill race " becomes "hill race", and a string of nothing
// but blanks becomes empty.
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string Kesh_Controller::NameOf(WebSiteEnum site) {
    return site == WebSiteEnum::OstrelGames ? "OstrelGames" : "DunmarchGames";
}

// Gives the OstrelGames address whatever the brand in use. Without a controller it reads the
// settings directly, where index 1 holds that brand's address.
std::string Kesh_Controller::GetDomain() {
    return instance ? instance->SiteOf(WebSiteEnum::OstrelGames) : PublisherConfig::Current().site[1];
}

// The brand goes into WebSite only; isDunmarch is derived from it in Awake, so a brand applied
// after Awake leaves that flag as it was.
void Kesh_Controller::ApplySettings(const PublisherSettings& s) {
    WebSite = s.brand;
    GameName = s.gameName;
    NameLink = s.nameLink;
    GameID = s.gameId;
    siteAddress = s.site;
    socialPage = s.socialPage;
    googleAds.BannerAndroid = s.bannerAndroid;
    googleAds.InterstitialAndroid = s.interstitialAndroid;
    googleAds.BanneriOS = s.bannerIOS;
    googleAds.InterstitialiOS = s.interstitialIOS;
    googleAds.interstitialTime = s.interstitialTime;
    googleAds.interstitialShowFirstTime = s.interstitialShowFirstTime;
    adLoadSeconds = float(s.adLoadSeconds);
    adFailureRate = float(s.adFailureRate);
    // Endpoint and key are set or cleared together, so an empty callUrlPhp is enough for Start to
    // know that the feed is off. The warning appears only when an endpoint was given, since
    // leaving both out is a normal way to run without a feed.
    if (s.FeedConfigured()) {
        callUrlPhp = s.feedEndpoint;
        Encryption::key = s.feedKey;
    } else {
        callUrlPhp.clear();
        Encryption::key.clear();
        if (!s.feedEndpoint.empty()) engine::Log::Warning("promotion feed off: the feed key must be 32 ASCII characters");
    }
}

void Kesh_Controller::Awake() {
    // A second controller, for example from a scene loaded again, removes its own object and
    // leaves the shared statics untouched.
    if (instance && instance.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    // The lists belong to this run of the game: a new application starts without them.
    adsImageBigMobile.reset();
    adsImageSmallMobile.reset();
    // This also drops listeners added earlier, so a widget has to subscribe after this point to
    // hear of changes.
    OnAdsBigMobileChange.RemoveAllListeners();
    OnAdsSmallMobileChange.RemoveAllListeners();
    engine::Application::Get().scenes().DontDestroyOnLoad(&gameObject());
    isOnMobile = true;
    isDunmarch = WebSite == WebSiteEnum::DunmarchGames;
    engine::Time::SetTargetFrameRate(30);
}

void Kesh_Controller::Start() {
    // A rejected duplicate must not send a second feed request or build a second advert network.
    if (instance.get() != this) return;
    if (!initialized) {
        initialized = true;
        // The orientation is fixed on desktop. Without an endpoint the feed is off and the
        // promotion widgets stay hidden.
        if (!callUrlPhp.empty()) StartRoutine(GetAdsMobile());
        else engine::Log::Debug("promotion feed off: no endpoint set");
        // The adverts come from the game's own network, drawn above every other canvas.
        engine::GameObject* ads = gameObject().CreateChild("HouseAds");
        ads->AddComponent<engine::Canvas>().sortingOrder = 5000;
        auto& network = ads->AddComponent<HouseAdNetwork>();
        network.loadSeconds = adLoadSeconds;
        network.failureRate = adFailureRate;
        // The callback holds a bare pointer to this controller. The network sits on a child of the
        // controller's object, which ties their lifetimes together.
        network.nextCreative = [this] { return NextCreative(); };
        // The wrapper gets its network before the banner and interstitial requests below are made.
        googleAds.network = &network;
        googleAds.RequestBanner();
        googleAds.interstitialShowAfterLoad = false;
        googleAds.interstitialFailedToLoad = false;
        googleAds.interstitialFailedToLoadTime = 2;
        googleAds.RequestNewInterstitial();
    }
}

void Kesh_Controller::OnDestroy() {
    // Only the controller that holds the static reference tears things down; a duplicate being
    // destroyed must not clear the live one.
    if (instance.get() != this) return;
    googleAds.Destroy();
    instance = nullptr;
}

// The event is emitted on every call, with opened false when there are no OS services or OpenURL
// reports failure.
void Kesh_Controller::OpenLink(const std::string& url) {
    bool opened = false;
    if (auto* os = engine::OsServices::Current()) opened = os->OpenURL(url);
    else engine::Log::Debug("no OS services to open ", url);
    engine::EventLog::Emit(events::Link, {{"url", url}, {"opened", opened}});
}

// The slash is added here, so the site address has to be configured without one at its end.
void Kesh_Controller::OpenPreloaderGameLink() {
    OpenLink(SiteOf(WebSite) + "/?utm_source=" + GetDomainTrim() +
             "&utm_medium=game&utm_content=preloader&utm_campaign=" + GameName);
}

void Kesh_Controller::OpenPlayFullGameLink() {
    // NameLink becomes part of the path, so stray blanks around it are cut: " hills " gives
    // "/games/hills.html".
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

// Each try uses up one turn, so successive calls alternate between the kinds that have something
// to offer. With 5 of 30 levels selectable, turn 0 gives "LEVEL 6" and "Win level 5 to open it".
// Three tries cover each kind once; if none fits, the fixed text at the end is returned.
HouseAdCreative Kesh_Controller::NextCreative() {
    // Turns through the next level to win, a car to buy and the feed's big promotions.
    GameState* gc = GameState::Current();
    for (int tries = 0; tries < 3; ++tries) {
        int turn = creativeTurn_++ % 3;
        if (turn == 0 && gc && gc->selectableLevels < gc->totalLevels)
            return {"LEVEL " + std::to_string(gc->selectableLevels + 1),
                    "Win level " + std::to_string(gc->selectableLevels) + " to open it", {}};
        if (turn == 1 && gc) {
            for (int car = 1; car <= gc->totalCars; ++car)
                if (std::size_t(car - 1) < gc->ownedCars.size() && gc->ownedCars[std::size_t(car - 1)] == 0)
                    return {"CAR " + std::to_string(car) + " IS IN THE GARAGE", "Faster, tougher, ready to buy", {}};
        }
        if (turn == 2 && adsImageBigMobile)
            for (const auto& picture : adsImageBigMobile->sprites)
                if (!picture.empty()) return {"", "More games from the publisher", picture};
    }
    return {"RIDGELINE RALLY", "Thirty levels of hills to master", {}};
}

// Random(1, 3) asks for Range(1, 4) and can return 1, 2 or 3. max has to be below the largest int
// because 1 is added to it.
int Kesh_Controller::Random(int min, int max) {
    // The engine's range excludes its upper bound.
    return engine::Random::Current().Range(min, max + 1);
}

std::string Kesh_Controller::AddOrdinal(int val) {
    std::string n = std::to_string(val);
    if (val <= 0) return n;
    // The teens are settled first because their last digit would mislead: 112 % 100 is 12, giving
    // "112th", while 22 falls through to "22nd". Zero and negative numbers have already returned
    // without a suffix.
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
        // Shifting the unsigned form keeps the bit pattern of negative values: 258 becomes 2, 1,
        // 0, 0 and -1 becomes four bytes of 255. The order does not depend on the machine.
        auto u = static_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(u >> (8 * b)));
    }
    return out;
}

std::optional<std::vector<std::int32_t>> Kesh_Controller::ConvertToArray(
    const std::optional<std::vector<std::uint8_t>>& val) {
    if (!val) return std::nullopt;
    // Integer division drops the partial group: 10 bytes give 2 integers and the last 2 bytes are
    // not read.
    std::vector<std::int32_t> out(val->size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        std::uint32_t u = 0;
        for (int b = 0; b < 4; ++b) u |= std::uint32_t((*val)[i * 4 + size_t(b)]) << (8 * b);
        out[i] = static_cast<std::int32_t>(u);
    }
    return out;
}

// Absent input and a failed encoding both come back as nullopt, so a caller never receives an
// empty stream.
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

// The strings are the outward names of the values; the last two live in googleAds but are listed
// as if they were the controller's own.
template <class V>
void Kesh_Controller::Describe(V& v) {
    v.State("initialized", initialized)
     .State("isOnMobile", isOnMobile)
     .State("WebSite", WebSite)
     .State("GameName", GameName)
     .State("NameLink", NameLink)
     .State("GameID", GameID)
     .State("toastString", toastString)
     .State("isDunmarch", isDunmarch)
     .State("bannerViewVisible", googleAds.bannerViewVisible)
     .State("interstitialTimeCurrent", googleAds.interstitialTimeCurrent);
}
ENGINE_FIELDS_OF(Kesh_Controller)

}  // namespace Kesh
