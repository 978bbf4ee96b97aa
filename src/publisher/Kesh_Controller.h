// The publisher layer's long-lived singleton: the game's identity towards the publisher, the
// outbound links with their campaign tags, the toast, the advertising wrapper, and the static
// converters that turn saved arrays into bytes and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/storage/NrbfInt32Grid.h"
#include "publisher/GoogleMobile_Ads.h"

namespace Kesh {

enum class WebSiteEnum : std::int32_t { DunmarchGames = 0, OstrelGames = 1 };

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

    // Brand site address (no trailing slash) and social page id: deployment settings.
    static std::string SiteOf(WebSiteEnum site);
    static std::string SocialPageOf(WebSiteEnum site);
    static std::string NameOf(WebSiteEnum site);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void ListFields(engine::Fields& f) const override;
};

}  // namespace Kesh
