// The publisher's deployment settings: brand, campaign and page names, the feed endpoint and
// key, the brand sites and social pages, the ad units and the advert pace. They come from
// content/publisher.json, a flat JSON object; a file of the same name in the data folder and
// then --publisher FILE override the members they name.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "publisher/WebSiteEnum.h"

namespace Kesh {

struct PublisherSettings {
    WebSiteEnum brand = WebSiteEnum::DunmarchGames;
    std::string gameName;  // "utm_campaign" of tagged links
    std::string nameLink;  // the game's page on the brand site
    std::string gameId;    // "gid" of the feed request
    std::string feedEndpoint;  // empty: no promotion feed
    std::string feedKey;       // 32 ASCII characters shared with the feed service; never logged
    std::array<std::string, 2> site;        // per brand: scheme and host, no trailing slash
    std::array<std::string, 2> socialPage;  // per brand: decimal page id
    std::string bannerAndroid, interstitialAndroid, bannerIOS, interstitialIOS;
    int interstitialTime = 3;
    bool interstitialShowFirstTime = false;
    // The house-ads provider: how long an advert takes to load (real seconds) and the share
    // of loads that fail (0 to 1).
    double adLoadSeconds = 1.0;
    double adFailureRate = 0.0;

    // The feed runs only with an endpoint and a key of the right form.
    bool FeedConfigured() const;

    // Applies the members of one settings text. Returns the problems found (unknown names,
    // wrong types, not an object); members without problems are applied either way.
    std::vector<std::string> Apply(const std::string& text);
    // Reads one file and applies it; a file that cannot be read is a problem too.
    std::vector<std::string> ApplyFile(const std::filesystem::path& file);
};

}  // namespace Kesh
