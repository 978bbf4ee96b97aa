// The publisher layer's long-lived singleton: the game's identity towards the publisher, the
// outbound links with their campaign tags, the toast, the advertising wrapper, the promotion
// feed with its two lists and their rotation, and the static converters that turn saved
// arrays into bytes and back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/storage/NrbfInt32Grid.h"
#include "engine/ui/UIEvent.h"
#include "publisher/GoogleMobile_Ads.h"
#include "publisher/ObjectsWWW.h"
#include "publisher/WebSiteEnum.h"

namespace Kesh {

struct PublisherSettings;

class Kesh_Controller : public engine::ComponentOf<Kesh_Controller, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Kesh_Controller)

    static thread_local engine::Ref<Kesh_Controller> instance;
    // The brand of the build; the first brand until a controller says otherwise.
    static thread_local bool isDunmarch;

    bool initialized = false;
    bool isOnMobile = false;
    WebSiteEnum WebSite = WebSiteEnum::DunmarchGames;
    std::string GameName;
    std::string NameLink;
    std::string GameID;
    GoogleMobile_Ads googleAds;
    std::string toastString;
    // Deployment settings: the site address and social page id of each brand.
    std::array<std::string, 2> siteAddress;
    std::array<std::string, 2> socialPage;
    // The house-ads network's load time and failure rate (settings).
    float adLoadSeconds = 1;
    float adFailureRate = 0;

    // The promotion lists (absent until the feed has sent them) and their change events.
    static thread_local std::shared_ptr<ObjectsWWW> adsImageBigMobile;
    static thread_local std::shared_ptr<ObjectsWWW> adsImageSmallMobile;
    static thread_local engine::UIEvent<> OnAdsBigMobileChange;
    static thread_local engine::UIEvent<> OnAdsSmallMobileChange;
    // The feed endpoint (a setting); empty: the feed stays off.
    static thread_local std::string callUrlPhp;

    // Copies the deployment settings into the content fields, the feed endpoint and key.
    void ApplySettings(const PublisherSettings& settings);

    // The feed routine: one request, retried 30 game seconds after a failed transfer.
    engine::Routine GetAdsMobile();
    // Downloads the picture of entry i of the big (type 2) or small (type 3) list.
    engine::Routine LoadAsyncAdsWWW(int i, int j, std::string link, int type);
    // Moves the lists on by their timers; run after every per-frame update.
    void RotationStep();
    // The next of the game's own promotions for the house adverts.
    HouseAdCreative NextCreative();

    static bool isMobile() { return true; }
    static bool isDunmarchGames() { return isDunmarch; }
    const std::string& getGameID() const { return GameID; }

    void OpenLink(const std::string& url);
    void OpenPreloaderGameLink();
    void OpenPlayFullGameLink();
    void OpenWalkthroughGameLink();
    void OpenMoreGamesLink();
    void OpenLogoGameLink();
    void OpenFacebookLink();
    std::string GetAdsCampain() const;
    void ShowToast(const std::string& text);

    static std::string GetDomainTrim() { return "mobile"; }
    static std::string GetDomain();
    static std::string GetURL() { return ""; }
    // Uniform in [min, max], both ends included.
    static int Random(int min, int max);
    static std::string AddOrdinal(int val);

    // Saved-value converters. The plain form: 4 little-endian bytes per integer, nothing else.
    static std::optional<std::vector<std::uint8_t>> ConvertToByteArray(const std::optional<std::vector<std::int32_t>>& val);
    // Integers from consecutive 4-byte groups; a partial group at the end is dropped.
    static std::optional<std::vector<std::int32_t>> ConvertToArray(const std::optional<std::vector<std::uint8_t>>& val);
    // The grid as an MS-NRBF stream of one rectangular Int32 array (182 bytes for 9 x 4).
    static std::optional<std::vector<std::uint8_t>> ConvertToByteArray2(const std::optional<engine::Int32Grid>& val);
    // The grid of exactly the stored shape; nothing for a stream that holds anything else.
    static std::optional<engine::Int32Grid> ConvertToArray2(const std::optional<std::vector<std::uint8_t>>& val);

    std::string SiteOf(WebSiteEnum site) const { return siteAddress[std::size_t(site)]; }
    std::string SocialPageOf(WebSiteEnum site) const { return socialPage[std::size_t(site)]; }
    static std::string NameOf(WebSiteEnum site);

    void Awake() override;
    void Start() override;
    void LateUpdate() override { RotationStep(); }
    void OnDestroy() override;
    ENGINE_FIELDS

private:
    int creativeTurn_ = 0;
};

}  // namespace Kesh
