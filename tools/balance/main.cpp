// ridgeline-balance: measures every level with the race simulator and writes the balance
// report (docs/balance.md) with its plot (docs/balance-winrate.svg).
//
//   ridgeline-balance [--races N] [--jobs J] [--levels A-B] [--out DIR]
//
// For each level it races the autopilot in every car a player could own by then (prices
// against the money of winning each earlier level once, plus coins), without upgrades, and
// reports the best of them. It also checks that full upgrades beat none for every car model.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Simulator.h"
#include "state/GameRules.h"

namespace {

struct LevelRow {
    int level = 0;
    int bestCar = 0;
    nlohmann::json best;              // summary of the best car
    std::vector<nlohmann::json> all;  // every candidate car
};

int Budget(int level) {
    // Winning each earlier level once pays its prize x level; coins add about 120 a race.
    int money = 0;
    for (int k = 1; k < level; ++k) money += rules::kLevelPrize * k + 120;
    return money;
}

std::vector<int> OwnableCars(int level) {
    std::vector<int> cars;
    for (int n = 1; n <= rules::kCars; ++n)
        if (rules::kCarPrice * (n - 1) <= Budget(level)) cars.push_back(n);
    return cars;
}

bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string Pct(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f %%", 100 * v);
    return b;
}

std::string Num(double v, const char* fmt = "%.1f") {
    char b[32];
    std::snprintf(b, sizeof b, fmt, v);
    return b;
}

void WritePlot(const std::string& path, const std::vector<LevelRow>& rows) {
    const double w = 900, h = 380, left = 60, right = 20, top = 30, bottom = 50;
    auto x = [&](int level) { return left + (level - 1) * (w - left - right) / 29.0; };
    auto y = [&](double rate) { return top + (1 - rate) * (h - top - bottom); };
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
        << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<rect x=\"" << left << "\" y=\"" << y(0.95) << "\" width=\"" << (w - left - right) << "\" height=\""
        << (y(0.30) - y(0.95)) << "\" fill=\"#e8f4e8\"/>\n";
    for (int p = 0; p <= 100; p += 20) {
        out << "<line x1=\"" << left << "\" x2=\"" << (w - right) << "\" y1=\"" << y(p / 100.0) << "\" y2=\"" << y(p / 100.0)
            << "\" stroke=\"#dddddd\"/>\n<text x=\"" << (left - 8) << "\" y=\"" << (y(p / 100.0) + 4)
            << "\" text-anchor=\"end\">" << p << " %</text>\n";
    }
    for (int l = 1; l <= rules::kLevels; l += (l == 1 ? 4 : 5))
        out << "<text x=\"" << x(l) << "\" y=\"" << (h - bottom + 18) << "\" text-anchor=\"middle\">" << l << "</text>\n";
    out << "<text x=\"" << (w / 2) << "\" y=\"" << (h - 10) << "\" text-anchor=\"middle\">level</text>\n"
        << "<text x=\"" << (w / 2) << "\" y=\"18\" text-anchor=\"middle\" font-weight=\"bold\">"
           "Autopilot win rate in the best car the player could own (green band: 30-95 %)</text>\n<polyline fill=\"none\" stroke=\"#d04020\" stroke-width=\"2\" points=\"";
    for (auto& r : rows) out << x(r.level) << "," << y(r.best.value("winRate", 0.0)) << " ";
    out << "\"/>\n";
    for (auto& r : rows)
        out << "<circle cx=\"" << x(r.level) << "\" cy=\"" << y(r.best.value("winRate", 0.0)) << "\" r=\"4\" fill=\"#d04020\"/>\n";
    out << "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
    int races = 100, jobs = int(std::max(1u, std::thread::hardware_concurrency())), from = 1, to = rules::kLevels;
    std::string outDir = "docs";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--races" && ParseInt(v, races) && races > 0) ++i;
        else if (a == "--jobs" && ParseInt(v, jobs) && jobs > 0) ++i;
        else if (a == "--out" && !v.empty()) outDir = v, ++i;
        else if (a == "--levels") {
            auto dash = v.find('-');
            if (dash == std::string::npos || !ParseInt(v.substr(0, dash), from) || !ParseInt(v.substr(dash + 1), to) ||
                from < 1 || to > rules::kLevels || from > to) {
                std::fprintf(stderr, "ridgeline-balance: --levels needs A-B within 1-%d\n", rules::kLevels);
                return 2;
            }
            ++i;
        } else {
            std::fprintf(stderr, "ridgeline-balance: bad option '%s'\nUsage: ridgeline-balance [--races N] [--jobs J] [--levels A-B] [--out DIR]\n", a.c_str());
            return 2;
        }
    }
    std::filesystem::create_directories(outDir);
    nlohmann::json raw = nlohmann::json::object();
    std::vector<LevelRow> rows;
    for (int level = from; level <= to; ++level) {
        LevelRow row;
        row.level = level;
        for (int car : OwnableCars(level)) {
            app::SimOptions o;
            o.level = level;
            o.car = car;
            o.races = races;
            o.jobs = jobs;
            o.seed = 1000u * unsigned(level) + unsigned(car);
            auto s = app::Summarise(o, app::SimulateRaces(o));
            s.erase("results");
            row.all.push_back(s);
            if (row.best.is_null() || s["winRate"].get<double>() > row.best["winRate"].get<double>()) {
                row.best = s;
                row.bestCar = car;
            }
        }
        std::fprintf(stderr, "level %2d: best car %d, win rate %s\n", level, row.bestCar, Pct(row.best["winRate"]).c_str());
        raw["levels"].push_back({{"level", level}, {"cars", row.all}});
        rows.push_back(std::move(row));
    }
    // Upgrades: every model with full upgrades against the same model without, on the last level
    // without a clock (a clock set for the best car would leave most models at no wins either way).
    const int upgradeLevel = 4;
    std::vector<std::pair<nlohmann::json, nlohmann::json>> upgrades;
    for (int car = 1; car <= rules::kCars; ++car) {
        app::SimOptions o;
        o.level = upgradeLevel;
        o.car = car;
        o.races = races;
        o.jobs = jobs;
        o.seed = 77000u + unsigned(car);
        auto none = app::Summarise(o, app::SimulateRaces(o));
        o.upgrades = {3, 3, 3, 3};
        auto full = app::Summarise(o, app::SimulateRaces(o));
        none.erase("results");
        full.erase("results");
        upgrades.emplace_back(none, full);
        raw["upgrades"].push_back({{"none", none}, {"full", full}});
    }
    std::ofstream(outDir + "/balance.json") << raw.dump(1) << "\n";
    WritePlot(outDir + "/balance-winrate.svg", rows);

    std::ostringstream md;
    md << "# Balance report\n\n"
       << "Made by `scripts/balance` (the race simulator, " << races << " races per level and car, autopilot driving, "
       << "no upgrades). Regenerate with `scripts/balance`; the raw figures are in `balance.json`.\n\n"
       << "![Win rate by level](balance-winrate.svg)\n\n"
       << "Cars a player could own by a level: those priced at most the money of winning every earlier level once "
          "plus coins (car n costs " << rules::kCarPrice << " × (n − 1)).\n\n"
       << "| level | cars ownable | best car | win rate | mean finish time | player deaths | bots died per race | timed out |\n"
       << "|---:|---|---:|---:|---:|---:|---:|---:|\n";
    int inBand = 0;
    double worstBotDeaths = 0;
    for (auto& r : rows) {
        std::string cars;
        for (auto& s : r.all) cars += (cars.empty() ? "" : " ") + std::to_string(s["car"].get<int>());
        double rate = r.best["winRate"];
        inBand += rate >= 0.30 && rate <= 0.95;
        for (auto& s : r.all) worstBotDeaths = std::max(worstBotDeaths, s["botsDiedPerRace"].get<double>() / 5.0);
        md << "| " << r.level << " | " << cars << " | " << r.bestCar << " | " << Pct(rate) << " | "
           << Num(r.best["meanFinishTime"]) << " s | " << r.best["deaths"].get<int>() << " | "
           << Num(r.best["botsDiedPerRace"], "%.2f") << " | " << r.best["timedOut"].get<int>() << " |\n";
    }
    md << "\nPer car on every level (win rate):\n\n| level |";
    for (int c = 1; c <= 9; ++c) md << " car " << c << " |";
    md << "\n|---:|";
    for (int c = 1; c <= 9; ++c) md << "---:|";
    md << "\n";
    for (auto& r : rows) {
        md << "| " << r.level << " |";
        for (int c = 1; c <= 9; ++c) {
            auto it = std::find_if(r.all.begin(), r.all.end(), [&](const nlohmann::json& s) { return s["car"].get<int>() == c; });
            md << " " << (it == r.all.end() ? std::string("–") : Pct((*it)["winRate"])) << " |";
        }
        md << "\n";
    }
    md << "\n## Upgrades (level " << upgradeLevel << ")\n\n| car | win rate without | with full upgrades | mean time without | with |\n|---:|---:|---:|---:|---:|\n";
    int better = 0;
    for (size_t i = 0; i < upgrades.size(); ++i) {
        auto& [none, full] = upgrades[i];
        // Better means faster to the finish, without winning fewer races than sampling noise
        // explains (two standard errors of the difference of the two win rates).
        double p0 = none["winRate"].get<double>(), p1 = full["winRate"].get<double>();
        double se = std::sqrt((p0 * (1 - p0) + p1 * (1 - p1)) / std::max(1, races));
        bool beats = full["meanFinishTime"].get<double>() < none["meanFinishTime"].get<double>() && p1 >= p0 - 2 * se;
        better += beats;
        md << "| " << (i + 1) << " | " << Pct(none["winRate"]) << " | " << Pct(full["winRate"]) << " | "
           << Num(none["meanFinishTime"]) << " s | " << Num(full["meanFinishTime"]) << " s |\n";
    }
    double level1 = 0;
    for (auto& r : rows)
        if (r.level == 1)
            for (auto& s : r.all)
                if (s["car"] == 1) level1 = s["winRate"];
    md << "\n## Targets\n\n"
       << "| target | measured | met |\n|---|---|---|\n"
       << "| level 1, car 1, no upgrades: win rate ≥ 80 % | " << Pct(level1) << " | " << (level1 >= 0.8 ? "yes" : "no") << " |\n"
       << "| every level: best ownable car wins 30–95 % | " << inBand << " of " << rows.size() << " levels | "
       << (inBand == int(rows.size()) ? "yes" : "no") << " |\n"
       << "| full upgrades beat none, every model (faster, and no fewer wins beyond two standard errors) | " << better << " of 9 | " << (better == 9 ? "yes" : "no") << " |\n"
       << "| fewer than 10 % of bots die per race | worst " << Pct(worstBotDeaths) << " | " << (worstBotDeaths < 0.10 ? "yes" : "no") << " |\n";
    std::ofstream(outDir + "/balance.md") << md.str();
    std::printf("%s", md.str().c_str());
    return 0;
}
