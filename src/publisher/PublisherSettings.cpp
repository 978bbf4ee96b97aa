/*
 * Reads the deployment settings from JSON and checks each value before storing it. ApplyFile loads
 * the text and passes it to Apply, which looks up every name in a table of setters. A setter
 * returns false for a value of the wrong type or range and leaves the field unchanged. Problems
 * are returned as text, so one bad entry does not stop the others.
 */
#include "publisher/PublisherSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace Kesh {

namespace {

using Setter = std::function<bool(PublisherSettings&, const nlohmann::json&)>;

// Builds a setter for one string field; the member pointer lets a single function serve all plain
// text settings.
Setter Text(std::string PublisherSettings::*field) {
    return [field](PublisherSettings& s, const nlohmann::json& v) {
        if (!v.is_string()) return false;
        s.*field = v.get<std::string>();
        return true;
    };
}

// The index has to equal the brand's numeric WebSiteEnum value, because the controller's SiteOf
// and SocialPageOf index the copied arrays with it.
Setter TextAt(std::array<std::string, 2> PublisherSettings::*field, int index) {
    return [field, index](PublisherSettings& s, const nlohmann::json& v) {
        if (!v.is_string()) return false;
        (s.*field)[std::size_t(index)] = v.get<std::string>();
        return true;
    };
}

const std::map<std::string, Setter>& Setters() {
    // Built on the first call and shared afterwards. Names match exactly, including case.
    static const std::map<std::string, Setter> setters = {
        {"brand",
         [](PublisherSettings& s, const nlohmann::json& v) {
             // A value that is not a string equals neither name and so is refused without a
             // separate type check.
             if (v == "DunmarchGames") s.brand = WebSiteEnum::DunmarchGames;
             else if (v == "OstrelGames") s.brand = WebSiteEnum::OstrelGames;
             else return false;
             return true;
         }},
        {"gameName", Text(&PublisherSettings::gameName)},
        {"nameLink", Text(&PublisherSettings::nameLink)},
        {"gameId", Text(&PublisherSettings::gameId)},
        {"feedEndpoint", Text(&PublisherSettings::feedEndpoint)},
        {"feedKey", Text(&PublisherSettings::feedKey)},
        {"siteDunmarchGames", TextAt(&PublisherSettings::site, 0)},
        {"siteOstrelGames", TextAt(&PublisherSettings::site, 1)},
        {"socialPageDunmarchGames", TextAt(&PublisherSettings::socialPage, 0)},
        {"socialPageOstrelGames", TextAt(&PublisherSettings::socialPage, 1)},
        {"bannerAndroid", Text(&PublisherSettings::bannerAndroid)},
        {"interstitialAndroid", Text(&PublisherSettings::interstitialAndroid)},
        {"bannerIOS", Text(&PublisherSettings::bannerIOS)},
        {"interstitialIOS", Text(&PublisherSettings::interstitialIOS)},
        {"interstitialTime",
         [](PublisherSettings& s, const nlohmann::json& v) {
             // The range is checked as long long before the narrowing to int. 0 and 1000000 pass,
             // while 5.0 is refused because JSON reads it as a floating-point number.
             if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000000) return false;
             s.interstitialTime = v.get<int>();
             return true;
         }},
        {"interstitialShowFirstTime",
         [](PublisherSettings& s, const nlohmann::json& v) {
             if (!v.is_boolean()) return false;
             s.interstitialShowFirstTime = v.get<bool>();
             return true;
         }},
        {"adLoadSeconds",
         [](PublisherSettings& s, const nlohmann::json& v) {
             // Whole numbers and fractions are both accepted, from 0 up to and including 3600.
             if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600) return false;
             s.adLoadSeconds = v.get<double>();
             return true;
         }},
        {"adFailureRate",
         [](PublisherSettings& s, const nlohmann::json& v) {
             if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1)) return false;
             s.adFailureRate = v.get<double>();
             return true;
         }},
    };
    return setters;
}

}  // namespace

// The key needs exactly 32 characters from '!' to '~'. Blanks and control characters fail, and so
// do bytes from 0x80 up, whether char is signed or not.
bool PublisherSettings::FeedConfigured() const {
    if (feedEndpoint.empty() || feedKey.size() != 32) return false;
    return std::all_of(feedKey.begin(), feedKey.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

std::vector<std::string> PublisherSettings::Apply(const std::string& text) {
    // With exceptions switched off, malformed text yields a discarded value, which the next line
    // reports.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return {"not a JSON object"};
    std::vector<std::string> problems;
    // Entries are applied one at a time: {"gameName": "A", "adFailureRate": 2} sets the name,
    // keeps the old rate and returns one problem. Settings that are not mentioned keep their
    // values.
    for (const auto& [name, value] : doc.items()) {
        auto it = Setters().find(name);
        if (it == Setters().end()) problems.push_back("unknown setting \"" + name + "\"");
        // The value itself is left out of the message: it may be the key.
        else if (!it->second(*this, value)) problems.push_back("bad value for \"" + name + "\"");
    }
    return problems;
}

std::vector<std::string> PublisherSettings::ApplyFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // An unreadable file changes no setting and gives a single problem.
    if (!in) return {"cannot read " + file.string()};
    std::ostringstream s;
    s << in.rdbuf();
    auto problems = Apply(s.str());
    // The path is put in front so that a log line shows which file to correct.
    for (auto& p : problems) p = file.string() + ": " + p;
    return problems;
}

}  // namespace Kesh
