// ridgeline-balance: measures the levels with the race simulator and the career simulator and
// writes the balance report (docs/balance.md) with its plots (docs/balance-winrate.svg,
// docs/balance-career.svg) and raw figures (docs/balance.json).
//
//   ridgeline-balance [--races N] [--jobs J] [--careers K] [--levels A-B] [--cars all|career] [--out DIR]
//
// First it plays K careers from a fresh save (the human-like driver, buying in the garage as it
// goes). The first career says which car and upgrades a player owns at each level. Then, on
// every level, both drivers race N times in the career's car with the career's upgrades, and
// (with --cars all, the default) N times in each car up to that one without upgrades; and every
// model races the last level without a time limit with full upgrades and without.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CareerSimulator.h"
#include "app/Simulator.h"
#include "app/WorkerPool.h"
#include "content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "state/GameRules.h"

namespace {

// Turns simulated careers and races into a Markdown report, two SVG plots and a JSON dump. The
// careers must come first, since Loadouts takes each level's car and upgrades from careers[0];
// Measure then fills one LevelRow per level, and the plots, the JSON and the tables all read those
// rows. Arrays of two are indexed as in kDrivers, 0 for the autopilot and 1 for the human-like
// driver. Figures travel as JSON objects, so the key names read here must match those the
// simulators write. A stop request seen before the measuring ends leaves the output files
// unwritten.
constexpr double kLowWin = 0.40, kHighWin = 0.90;  // the human-like driver's band in the career's car
const char* const kDrivers[2] = {"autopilot", "human"};

// The defaults, car 1 without upgrades, are what every level gets when the career holds no race at
// all. The four upgrades are printed under the heading P,S,N,C, the order of power, speed, nitro
// and coolness.
struct Loadout {
    int car = 1;
    std::array<int, 4> upgrades{};
    bool reached = false;  // the career raced this level
};

// The element for car c is cars[d][c - 1]. With --cars career these lists stay empty and bestCar
// stays 0, which stands for no car measured.
struct LevelRow {
    int level = 0;
    Loadout loadout;
    nlohmann::json career[2];                // by driver: in the career's car and upgrades
    std::vector<nlohmann::json> cars[2];     // by driver: each car up to the career's, no upgrades
    int bestCar[2] = {0, 0};
    double best[2] = {0, 0};
};

// Takes the string only if all of it is one number: "12x" stops early and "" is an error, so both
// give false. Out may already hold the 12 by then, so a caller must not use it after a false. A
// number too large for int is refused too.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Takes a fraction and rounds to whole percent: 0.876 becomes "88 %".
std::string Pct(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f %%", 100 * v);
    return b;
}

// The format must use exactly one double. Results longer than 31 characters are cut to fit the
// buffer.
std::string Num(double v, const char* fmt = "%.1f") {
    char b[32];
    std::snprintf(b, sizeof b, fmt, v);
    return b;
}

std::string Upgrades(const std::array<int, 4>& u) {
    return std::to_string(u[0]) + "," + std::to_string(u[1]) + "," + std::to_string(u[2]) + "," + std::to_string(u[3]);
}

nlohmann::json Measure(int level, int car, const std::array<int, 4>& upgrades, const char* driver, unsigned seed,
                       int races, int jobs) {
    app::SimOptions o;
    o.level = level;
    o.car = car;
    o.upgrades = upgrades;
    o.driver = driver;
    o.races = races;
    o.jobs = jobs;
    o.seed = seed;
    auto s = app::Summarise(o, app::SimulateRaces(o));
    // The list of single races is dropped and only the summary kept, as one of these objects is
    // held for each level, driver and car.
    s.erase("results");
    return s;
}

// The car and upgrades of the career's last race at each level (the race that won it); past
// the level it stalled on, what it had there.
std::map<int, Loadout> Loadouts(const nlohmann::json& career) {
    std::map<int, Loadout> out;
    // Carries the latest car and upgrades along, so that after the loop it holds what the career
    // had at its end.
    Loadout last;
    for (const auto& r : career["races"]) {
        last.car = r["car"];
        last.upgrades = r["upgrades"].get<std::array<int, 4>>();
        last.reached = true;
        // A later race on the same level overwrites the earlier one: after two losses and a win,
        // the entry is from the win.
        out[r["level"].get<int>()] = last;
    }
    // Fills the gaps so that every level from 1 to kLevels has an entry, which main's at() depends
    // on. A career that ended on level 12 gives 13 and up its last loadout, marked as not reached.
    for (int l = 1; l <= rules::kLevels; ++l)
        if (!out.count(l)) {
            out[l] = last;
            out[l].reached = false;
        }
    return out;
}

// Collects the drawing as text in memory and writes it out at the end. SVG paints in order, so
// whatever is added later lies on top. Strings go in as given, so callers must pass text and
// attributes that need no XML escaping.
class Svg {
public:
    Svg(double w, double h) {
        s_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
           << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    }
    void Rect(double x, double y, double w, double h, const char* fill) {
        s_ << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h << "\" fill=\"" << fill << "\"/>\n";
    }
    void Line(double x1, double y1, double x2, double y2, const char* stroke, double width = 1) {
        s_ << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\" stroke=\"" << stroke
           << "\" stroke-width=\"" << width << "\"/>\n";
    }
    // y is the baseline of the text, not its top, hence the small offsets such as + 4 where a
    // label should sit level with a line. Extra is a run of ready-made attributes.
    void Text(double x, double y, const std::string& text, const char* anchor = "middle", const char* extra = "") {
        s_ << "<text x=\"" << x << "\" y=\"" << y << "\" text-anchor=\"" << anchor << "\" " << extra << ">" << text << "</text>\n";
    }
    void Polyline(const std::vector<std::pair<double, double>>& points, const char* stroke, double width,
                  const char* extra = "") {
        s_ << "<polyline fill=\"none\" stroke=\"" << stroke << "\" stroke-width=\"" << width << "\" " << extra << " points=\"";
        for (auto& [x, y] : points) s_ << x << "," << y << " ";
        s_ << "\"/>\n";
    }
    void Dot(double x, double y, const char* fill, double r = 3.5) {
        s_ << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"" << r << "\" fill=\"" << fill << "\"/>\n";
    }
    // Closes the root element, so it must be the last call, made once.
    void Write(const std::string& path) {
        s_ << "</svg>\n";
        std::ofstream(path) << s_.str();
    }

private:
    std::ostringstream s_;
};

void WriteWinPlot(const std::string& path, const std::vector<LevelRow>& rows, bool everyCar) {
    const double w = 900, h = 420, left = 60, right = 20, top = 40, bottom = 80;
    // Level 1 falls on the left edge and kLevels on the right one, which takes kLevels - 1 steps
    // between them.
    auto x = [&](int level) { return left + (level - 1) * (w - left - right) / double(rules::kLevels - 1); };
    // SVG's y grows downwards, so the rate is turned over: 1 lies at 40, 0.5 at 40 + 0.5 × 300 =
    // 190 and 0 at 340.
    auto y = [&](double rate) { return top + (1 - rate) * (h - top - bottom); };
    Svg svg(w, h);
    // Drawn before the grid and the curves so that it stays behind them. It runs from y(0.9) = 70
    // to y(0.4) = 220, a height of 150.
    svg.Rect(left, y(kHighWin), w - left - right, y(kLowWin) - y(kHighWin), "#e8f4e8");
    for (int p = 0; p <= 100; p += 20) {
        svg.Line(left, y(p / 100.0), w - right, y(p / 100.0), "#dddddd");
        svg.Text(left - 8, y(p / 100.0) + 4, std::to_string(p) + " %", "end");
    }
    // The first step is 4 and the others 5, which gives the labels 1, 5, 10, 15 and so on.
    for (int l = 1; l <= rules::kLevels; l += (l == 1 ? 4 : 5)) svg.Text(x(l), h - bottom + 18, std::to_string(l));
    svg.Text(w / 2, h - bottom + 34, "level");
    svg.Text(w / 2, 20, "Win rate by level (green band: the human-like driver's 40-90 % in the career's car and upgrades)", "middle",
             "font-weight=\"bold\"");
    struct Series {
        const char* name;
        const char* colour;
        std::function<double(const LevelRow&)> rate;
    };
    // The human-like driver in the career's car last, on top.
    const Series series[] = {
        {"autopilot, best car, no upgrades", "#f0a890", [](const LevelRow& r) { return r.best[0]; }},
        {"autopilot, career's car", "#d04020", [](const LevelRow& r) { return r.career[0].value("winRate", 0.0); }},
        {"human-like, best car, no upgrades", "#90b8e8", [](const LevelRow& r) { return r.best[1]; }},
        {"human-like, career's car and upgrades", "#2060c0", [](const LevelRow& r) { return r.career[1].value("winRate", 0.0); }},
    };
    int item = 0;
    for (const auto& s : series) {
        // Without the runs in every car, best is 0 in each row and would draw a false line along
        // the bottom. The series is picked out by the words "best car" in its name, so a new name
        // must keep them.
        if (!everyCar && std::string(s.name).find("best car") != std::string::npos) continue;
        // The legend has two columns 400 apart and rows 16 apart. Item counts only the series
        // drawn, so a skipped one leaves no hole; item 3 comes to x = 470, y = 410.
        const double legendX = left + 10 + 400 * (item % 2), legendY = h - 26 + 16 * (item / 2);
        ++item;
        std::vector<std::pair<double, double>> pts;
        for (const auto& r : rows) pts.emplace_back(x(r.level), y(s.rate(r)));
        svg.Polyline(pts, s.colour, 2);
        for (auto& [px, py] : pts) svg.Dot(px, py, s.colour, 3);
        svg.Line(legendX, legendY - 4, legendX + 18, legendY - 4, s.colour, 3);
        svg.Text(legendX + 22, legendY, s.name, "start");
    }
    svg.Write(path);
}

// Money over the races of every career, and the level each race was on, one panel above the other.
void WriteCareerPlot(const std::string& path, const std::vector<nlohmann::json>& careers) {
    const double w = 900, h = 560, left = 84, right = 20, top = 40, panel = 210, gap = 50;
    // Both maxima start at 1, so careers without races or money do not lead to a division by zero
    // in the scales below.
    size_t maxRaces = 1;
    long long maxMoney = 1;
    for (const auto& c : careers) {
        maxRaces = std::max(maxRaces, c["races"].size());
        for (const auto& r : c["races"]) maxMoney = std::max(maxMoney, r["moneyAfter"].get<long long>());
    }
    // Rounds the top of the axis up to a full 10000, so a maximum of 23400 gives 30000 and five
    // grid steps of 6000.
    const double moneyTop = std::ceil(double(maxMoney) / 10000.0) * 10000.0;
    auto x = [&](double race) { return left + race * (w - left - right) / double(maxRaces); };
    auto yMoney = [&](double m) { return top + (1 - m / moneyTop) * panel; };
    const double top2 = top + panel + gap;
    auto yLevel = [&](double l) { return top2 + (1 - l / double(rules::kLevels)) * panel; };
    Svg svg(w, h);
    svg.Text(w / 2, 20, "Careers: money (top) and the level raced (bottom) over the races; the first career bold, its cars marked",
             "middle", "font-weight=\"bold\"");
    for (int k = 0; k <= 5; ++k) {
        const double m = moneyTop * k / 5;
        svg.Line(left, yMoney(m), w - right, yMoney(m), "#dddddd");
        svg.Text(left - 8, yMoney(m) + 4, "$" + std::to_string((long long)m), "end");
    }
    for (int l = 0; l <= rules::kLevels; l += 5) {
        svg.Line(left, yLevel(l), w - right, yLevel(l), "#dddddd");
        svg.Text(left - 8, yLevel(l) + 4, std::to_string(l), "end");
    }
    // Keeps the labels from crowding: 250 races are marked every 50, 100 races every 20 and 60
    // races every 10.
    const int step = maxRaces > 200 ? 50 : maxRaces > 80 ? 20 : 10;
    for (int r = 0; r <= int(maxRaces); r += step) svg.Text(x(r), h - 20, std::to_string(r));
    svg.Text(w / 2, h - 4, "races played");
    svg.Text(16, top + panel / 2, "money", "middle", ("transform=\"rotate(-90 16 " + std::to_string(top + panel / 2) + ")\"").c_str());
    svg.Text(16, top2 + panel / 2, "level", "middle", ("transform=\"rotate(-90 16 " + std::to_string(top2 + panel / 2) + ")\"").c_str());
    const char* const colours[] = {"#2060c0", "#d04020", "#30a040", "#a040c0", "#c09020", "#20a0a0", "#808080", "#e07090"};
    // Runs backwards so that the first career is painted last, over the others. The test compares
    // before it decrements, so i reaches 0 inside the loop and the unsigned index never wraps
    // within it.
    for (size_t i = careers.size(); i-- > 0;) {
        const auto& c = careers[i];
        const char* colour = colours[i % 8];
        const double width = i == 0 ? 2.5 : 1;
        // Money from the start of each race to its end; what the garage took drops between races.
        std::vector<std::pair<double, double>> money, level;
        // Each race spans the stretch from its index to the next. Two points at equal height make
        // the level a flat step, while the money line slopes from before to after; a purchase
        // shows as a vertical drop where the next race starts with less.
        for (const auto& r : c["races"]) {
            const double n = r["index"].get<double>();
            money.emplace_back(x(n), yMoney(r["moneyBefore"].get<double>()));
            money.emplace_back(x(n + 1), yMoney(r["moneyAfter"].get<double>()));
            level.emplace_back(x(n), yLevel(r["level"].get<double>()));
            level.emplace_back(x(n + 1), yLevel(r["level"].get<double>()));
        }
        const char* look = i == 0 ? "" : "stroke-opacity=\"0.6\"";
        svg.Polyline(money, colour, width, look);
        svg.Polyline(level, colour, width, look);
        // A null kind marks the purchase of a car; upgrades carry a number there and get no dot.
        if (i == 0)
            for (const auto& p : c["purchases"])
                if (p["kind"].is_null()) {
                    const double n = p["afterRace"].get<double>() + 1;  // bought before race n
                    svg.Dot(x(n), yMoney(p["moneyAfter"].get<double>()), colour, 4);
                    svg.Text(x(n), yMoney(p["moneyAfter"].get<double>()) + 16, "car " + std::to_string(p["car"].get<int>()));
                }
    }
    svg.Write(path);
}

// The report goes between its two markers in balance.md, and what the file holds outside them
// (notes written by hand) stays; a file without the markers is written afresh with them.
void WriteReport(const std::string& path, const std::string& report) {
    // The search is for these exact strings. If either one changes, reports already on disk no
    // longer match and are replaced whole, along with the notes in them.
    const std::string begin = "<!-- balance report: written by scripts/balance -->", end = "<!-- end of balance report -->";
    std::string old;
    // A file that cannot be opened leaves old empty, which leads to the fresh version below. The
    // stream lives only as long as this if statement, so it is closed before the same path is
    // opened for writing.
    if (std::ifstream in(path); in) old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const size_t b = old.find(begin), e = old.find(end);
    std::string text = begin + "\n" + report + end;
    // The end marker has to come after the begin marker. The cut takes in both markers, as text
    // brings its own pair, so repeated runs do not pile them up.
    if (b != std::string::npos && e != std::string::npos && e > b) text = old.substr(0, b) + text + old.substr(e + end.size());
    else text = "# Balance report\n\n" + text + "\n";
    std::ofstream(path) << text;
}

// Takes a copy because it sorts. An even count gives the mean of the middle two, so 1, 2, 3, 4
// yields 2.5; an empty list yields 0.
double Median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    // hardware_concurrency may return 0 when it cannot tell, so the count is raised to at least 1
    // and then held to 6 at most.
    int races = 100, jobs = int(std::min(6u, std::max(1u, std::thread::hardware_concurrency()))), careersWanted = 10;
    int from = 1, to = rules::kLevels;
    std::string outDir = "docs";
    bool everyCar = true;
    const char* usage = "Usage: ridgeline-balance [--races N] [--jobs J] [--careers K] [--levels A-B] [--cars all|career] [--out DIR]\n";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Looks ahead at the next argument, or takes "" at the end of the line. An option steps
        // over its value only once the value is accepted; a bad one such as "--races x" fails each
        // test and ends in the error branch.
        std::string v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--races" && ParseInt(v, races) && races > 0) ++i;
        else if (a == "--jobs" && ParseInt(v, jobs) && jobs > 0 && jobs <= 256) ++i;
        else if (a == "--careers" && ParseInt(v, careersWanted) && careersWanted > 0) ++i;
        else if (a == "--out" && !v.empty()) outDir = v, ++i;
        else if (a == "--cars" && (v == "all" || v == "career")) everyCar = v == "all", ++i;
        else if (a == "--levels") {
            // Splits at the first dash: "5-12" gives 5 and 12. "7" has no dash and "-3" has an
            // empty left side, so both are refused. The bounds keep from and to inside the levels
            // that Loadouts fills.
            auto dash = v.find('-');
            if (dash == std::string::npos || !ParseInt(v.substr(0, dash), from) || !ParseInt(v.substr(dash + 1), to) ||
                from < 1 || to > rules::kLevels || from > to) {
                std::fprintf(stderr, "ridgeline-balance: --levels needs A-B within 1-%d\n%s", rules::kLevels, usage);
                return 2;
            }
            ++i;
        } else {
            std::fprintf(stderr, "ridgeline-balance: bad option or value '%s'\n%s", a.c_str(), usage);
            return 2;
        }
    }
    std::error_code ec;
    // A directory that already exists is not an error here. Making it first means an unusable path
    // ends the run before the long simulations.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "ridgeline-balance: cannot make %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }
    // Set up before any work starts, since the loops below poll StopRequested to end early.
    app::CatchStopSignals();
    engine::Log::SetLevel(engine::LogLevel::Error);

    // Careers, side by side in worker processes.
    std::fprintf(stderr, "careers: %d from seed 1\n", careersWanted);
    auto played = app::RunInWorkers(
        careersWanted, jobs,
        [](int i) {
            engine::Log::SetLevel(engine::LogLevel::Error);
            app::CareerOptions o;
            // Career i has seed i + 1, and the entry for a lost career below uses the same rule.
            // The report names careers by these seeds.
            o.seed = unsigned(i + 1);
            return app::CareerToJson(app::SimulateCareer(o));
        },
        app::StopRequested);
    std::vector<nlohmann::json> careers;
    for (int i = 0; i < careersWanted; ++i) {
        if (played.results[size_t(i)]) careers.push_back(*played.results[size_t(i)]);
        else {
            // A career without a result still gets an entry, marked as failed with a reason. This
            // keeps careers[i] at seed i + 1 and makes sure that careers[0], which the rest of the
            // run builds on, exists.
            app::CareerResult lost;
            lost.seed = unsigned(i + 1);
            lost.failed = true;
            lost.error = played.error.empty() ? "its worker process did not report it" : played.error;
            careers.push_back(app::CareerToJson(lost));
        }
        const auto& c = careers.back();
        std::fprintf(stderr, "  seed %u: %s after %d races\n", c["seed"].get<unsigned>(),
                     c["completed"].get<bool>() ? "completed" : c["stalled"].get<bool>() ? "STALLED" : "failed",
                     c["totalRaces"].get<int>());
    }
    // Follows the shell's convention for a run ended by a signal: an interrupt, number 2, gives
    // exit code 130.
    if (app::StopRequested()) return 128 + app::StopSignal();
    const auto loadouts = Loadouts(careers[0]);

    std::vector<LevelRow> rows;
    for (int level = from; level <= to && !app::StopRequested(); ++level) {
        LevelRow row;
        row.level = level;
        row.loadout = loadouts.at(level);
        for (int d = 0; d < 2; ++d) {
            // Seeds follow from level, driver and car, so the same options use the same seeds
            // again. For the human-like driver on level 12 the base is 12100: the career's car
            // runs with 12150 and car 3 with 12103.
            const unsigned base = 1000u * unsigned(level) + 100u * unsigned(d);
            row.career[d] = Measure(level, row.loadout.car, row.loadout.upgrades, kDrivers[d], base + 50, races, jobs);
            for (int car = 1; everyCar && car <= row.loadout.car; ++car) {
                auto s = Measure(level, car, {0, 0, 0, 0}, kDrivers[d], base + unsigned(car), races, jobs);
                // The first car is taken even with a win rate of 0, so bestCar is set as soon as
                // one car has run. Later cars must be strictly better, so a tie stays with the
                // lower number.
                if (row.bestCar[d] == 0 || s["winRate"].get<double>() > row.best[d]) {
                    row.bestCar[d] = car;
                    row.best[d] = s["winRate"];
                }
                // Moved only after its win rate has been read above. Cars come in rising order
                // from 1, which gives car c the index c - 1 that the table relies on.
                row.cars[d].push_back(std::move(s));
            }
        }
        std::fprintf(stderr, "level %2d: career's car %d (%s): human %s, autopilot %s\n", level, row.loadout.car,
                     Upgrades(row.loadout.upgrades).c_str(), Pct(row.career[1]["winRate"]).c_str(),
                     Pct(row.career[0]["winRate"]).c_str());
        rows.push_back(std::move(row));
    }
    // Upgrades: every model with full upgrades against the same model without, on the last level
    // without a clock (a clock set for the career's car would leave most models at no wins either way).
    int upgradeLevel = 1;
    // Has no break, so the highest level without a clock wins; if every level has one, level 1
    // stays. A limit of 0 or less means no clock.
    for (int l = 1; l <= rules::kLevels; ++l)
        if (content::ContentLibrary().TimeLimit(l) <= 0) upgradeLevel = l;
    std::vector<std::pair<nlohmann::json, nlohmann::json>> upgrades;
    // Both runs of a car share one seed, 77003 for car 3, so their options differ in the upgrades
    // alone. The pairs are added in car order, and the table takes the car's number from the
    // position.
    for (int car = 1; car <= rules::kCars && !app::StopRequested(); ++car)
        upgrades.emplace_back(Measure(upgradeLevel, car, {0, 0, 0, 0}, "autopilot", 77000u + unsigned(car), races, jobs),
                              Measure(upgradeLevel, car, {3, 3, 3, 3}, "autopilot", 77000u + unsigned(car), races, jobs));
    // Checked before the first file is opened, because a stop cuts the loops above short and a
    // report from part of the rows would replace a full one.
    if (app::StopRequested()) {
        std::fprintf(stderr, "ridgeline-balance: stopped; the report was not written\n");
        return 128 + app::StopSignal();
    }

    // Raw figures.
    nlohmann::json raw;
    // A JSON value starts as null and becomes an object at the first key; in the same way "levels"
    // and "upgrades" turn into arrays at their first push_back.
    raw["races"] = races;
    raw["careers"] = careers;
    for (const auto& r : rows) {
        nlohmann::json l = {{"level", r.level},
                            {"careerCar", r.loadout.car},
                            {"careerUpgrades", r.loadout.upgrades},
                            {"careerReached", r.loadout.reached}};
        for (int d = 0; d < 2; ++d) {
            l[kDrivers[d]] = {{"careerLoadout", r.career[d]}, {"cars", r.cars[d]}, {"bestCar", r.bestCar[d]}};
        }
        raw["levels"].push_back(l);
    }
    for (auto& [none, full] : upgrades) raw["upgrades"].push_back({{"none", none}, {"full", full}});
    std::ofstream(outDir + "/balance.json") << raw.dump(1) << "\n";
    WriteWinPlot(outDir + "/balance-winrate.svg", rows, everyCar);
    WriteCareerPlot(outDir + "/balance-career.svg", careers);

    // The report.
    const auto& ref = careers[0];
    int inBand = 0, completed = 0;
    double worstBotDeaths = 0;
    for (const auto& r : rows) {
        const double rate = r.career[1]["winRate"];
        // Adds 1 or 0 for the comparison; a rate exactly on either edge of the band counts as
        // inside.
        inBand += rate >= kLowWin && rate <= kHighWin;
        // The mean number of bots lost per race, divided by the bots in a race, gives a share. The
        // worst one over both drivers is kept, including the runs in every car when there are any.
        for (int d = 0; d < 2; ++d) worstBotDeaths = std::max(worstBotDeaths, r.career[d]["botsDiedPerRace"].get<double>() / rules::kBots);
        for (int d = 0; d < 2; ++d)
            for (const auto& s : r.cars[d]) worstBotDeaths = std::max(worstBotDeaths, s["botsDiedPerRace"].get<double>() / rules::kBots);
    }
    std::string stalls;
    for (const auto& c : careers) {
        completed += c["completed"].get<bool>();
        // Builds a list such as "seed 3 on level 12, seed 7 failed: ...". It goes in brackets
        // after the count of completed careers, and an empty list leaves the brackets out.
        if (c["stalled"].get<bool>())
            stalls += (stalls.empty() ? "" : ", ") + std::string("seed ") + std::to_string(c["seed"].get<unsigned>()) +
                      " on level " + std::to_string(c["stallLevel"].get<int>());
        else if (c["failed"].get<bool>())
            stalls += (stalls.empty() ? "" : ", ") + std::string("seed ") + std::to_string(c["seed"].get<unsigned>()) +
                      " failed: " + c["error"].get<std::string>();
    }
    int better = 0;
    for (auto& [none, full] : upgrades) {
        // Better means faster to the finish, without winning fewer races than sampling noise
        // explains (two standard errors of the difference of the two win rates).
        double p0 = none["winRate"].get<double>(), p1 = full["winRate"].get<double>();
        // With 100 races and win rates of 0.90 and 0.84, the standard error is sqrt((0.09 +
        // 0.1344) / 100), about 0.047. The full upgrades may then fall to about 0.805 and still
        // pass, provided they finish faster.
        double se = std::sqrt((p0 * (1 - p0) + p1 * (1 - p1)) / std::max(1, races));
        better += full["meanFinishTime"].get<double>() < none["meanFinishTime"].get<double>() && p1 >= p0 - 2 * se;
    }
    double level1 = 0;
    for (const auto& r : rows)
        if (r.level == 1) level1 = r.career[0]["winRate"];  // the career starts in car 1 without upgrades

    char date[32];
    std::time_t now = std::time(nullptr);
    // The date is taken in UTC, so around midnight it can differ from the local one.
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    std::ostringstream md;
    // The limits in this text, such as 40–90 %, are written out by hand, and so is the band in the
    // title of the win plot. A change to kLowWin or kHighWin has to be made in those texts as
    // well.
    md << "Made by `scripts/balance` on " << date << " (`ridgeline-balance`: the race and career simulators). "
       << "It plays " << careers.size() << " careers from a fresh save (`ridgeline sim --career --seed S`, seeds 1–"
       << careers.size() << "), then races both drivers, the autopilot and the human-like driver (`--driver human`), "
       << races << " times per level and car: in the car and with the upgrades the first career had on that level"
       << (everyCar ? ", and in every car up to that one without upgrades" : "")
       << ". The raw figures are in `balance.json`.\n\n"
       << "## Targets\n\n| target | measured | met |\n|---|---|---|\n"
       << "| the human-like driver wins every level at 40–90 % in the car and with the upgrades the career bought by then | "
       << inBand << " of " << rows.size() << " levels | " << (inBand == int(rows.size()) ? "yes" : "no") << " |\n"
       << "| careers with the time limits and the upgrades they buy do not stall (30 races lost in a row at a level) | "
       << completed << " of " << careers.size() << " completed" << (stalls.empty() ? "" : " (" + stalls + ")") << " | "
       << (completed == int(careers.size()) ? "yes" : "no") << " |\n"
       << "| level 1, car 1, no upgrades: the autopilot wins ≥ 80 % | " << Pct(level1) << " | " << (level1 >= 0.8 ? "yes" : "no") << " |\n"
       << "| full upgrades beat none, every model (faster, and no fewer wins beyond two standard errors) | " << better
       << " of " << upgrades.size() << " | " << (better == int(upgrades.size()) ? "yes" : "no") << " |\n"
       << "| fewer than 10 % of bots die per race | worst " << Pct(worstBotDeaths) << " | " << (worstBotDeaths < 0.10 ? "yes" : "no") << " |\n\n";

    md << "## The career\n\n![Money and level over the races of the careers](balance-career.svg)\n\n"
       << "A career races the highest open level with the human-like driver, races it again when it loses, and between "
          "races buys in the garage, with the garage's buttons, the dearest car it can afford above the one it drives, "
          "or else the cheapest upgrade of the car it drives, until nothing more is affordable. "
       << "The first career (seed 1) took " << ref["totalRaces"].get<int>() << " races"
       << (ref["completed"].get<bool>() ? " to win all " + std::to_string(rules::kLevels) + " levels"
                                        : ref["stalled"].get<bool>() ? ", and stalled on level " + std::to_string(ref["stallLevel"].get<int>())
                                                                     : ", and could not be played: " + ref["error"].get<std::string>())
       << ", ending with $" << ref["finalMoney"].get<long long>() << ".\n\n"
       << "| level | races (first career) | races: median, most of all careers | lost to the clock (first career) | car | upgrades P,S,N,C | money after |\n"
       << "|---:|---:|---:|---:|---:|---|---:|\n";
    // Gathers the race counts of each level across all careers. A career adds to a level only if
    // its own list has that level, so the median may rest on fewer careers further up.
    std::map<int, std::vector<int>> racesAt;
    for (const auto& c : careers)
        for (const auto& l : c["levels"]) racesAt[l["level"].get<int>()].push_back(l["races"].get<int>());
    for (const auto& l : ref["levels"]) {
        const int level = l["level"];
        // The first career is among those gathered above, so the list holds at least its own entry
        // and max_element has something to point at.
        const auto& all = racesAt[level];
        // The %g format prints a whole median as "3" and a halved one as "2.5".
        md << "| " << level << " | " << l["races"].get<int>() << " | " << Num(Median(all), "%g") << ", "
           << *std::max_element(all.begin(), all.end()) << " | " << l["timedOut"].get<int>() << " | " << l["car"].get<int>()
           << " | " << Upgrades(l["upgrades"].get<std::array<int, 4>>()) << " | $" << l["moneyAfter"].get<long long>() << " |\n";
    }
    md << "\nWhat the first career bought:";
    // Indexed by the kind of a purchase; the mask & 3 in the lookup below keeps the index within
    // these four names.
    static const char* const kKinds[4] = {"power", "speed", "nitro", "coolness"};
    // Keyed by afterRace + 1, which turns the index from 0 into a count from 1: a purchase after
    // index 0 reads "after race 1". The map is sorted, so the sentence follows the order of the
    // races.
    std::map<int, std::vector<std::string>> boughtAfter;
    for (const auto& p : ref["purchases"])
        boughtAfter[p["afterRace"].get<int>() + 1].push_back(
            p["kind"].is_null() ? "**car " + std::to_string(p["car"].get<int>()) + "** ($" + std::to_string(p["price"].get<long long>()) + ")"
                                : std::string(kKinds[p["kind"].get<int>() & 3]) + " " + std::to_string(p["level"].get<int>()));
    for (const auto& [race, what] : boughtAfter) {
        md << (race == 1 ? " after race 1: " : "; after race " + std::to_string(race) + ": ");
        for (size_t i = 0; i < what.size(); ++i) md << (i ? ", " : "") << what[i];
    }
    md << ".\n\n## Both drivers on every level\n\n![Win rate by level](balance-winrate.svg)\n\n"
       << "In the career's car and upgrades (" << races << " races each; a level the first career did not reach uses what it had last):\n\n"
       << "| level | time limit | car | upgrades | human-like: win rate | timed out | mean finish | autopilot: win rate | timed out | mean finish |\n"
       << "|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& r : rows) {
        // Read again from the content, with 0 or less shown as "none", the same reading as in the
        // choice of the upgrade level.
        const double limit = content::ContentLibrary().TimeLimit(r.level);
        md << "| " << r.level << " | " << (limit > 0 ? Num(limit, "%.0f") + " s" : std::string("none")) << " | " << r.loadout.car << (r.loadout.reached ? "" : " ¹") << " | "
           << Upgrades(r.loadout.upgrades);
        // Counts down because the heading puts the human-like driver first, while the arrays hold
        // that driver at index 1.
        for (int d = 1; d >= 0; --d)
            md << " | " << Pct(r.career[d]["winRate"]) << " | " << r.career[d]["timedOut"].get<int>() << " | "
               << Num(r.career[d]["meanFinishTime"]) << " s";
        md << " |\n";
    }
    // The footnote is written once, at the first row that carries the mark, and left out when the
    // career reached every level shown.
    for (const auto& r : rows)
        if (!r.loadout.reached) {
            md << "\n¹ not reached by the first career.\n";
            break;
        }
    // Left out with --cars career, since the lists behind these tables are empty then.
    for (int d = 1; everyCar && d >= 0; --d) {
        md << "\n" << (d == 1 ? "The human-like driver" : "The autopilot") << " in each car up to the career's, without upgrades (win rate):\n\n| level |";
        for (int c = 1; c <= rules::kCars; ++c) md << " car " << c << " |";
        md << "\n|---:|";
        for (int c = 1; c <= rules::kCars; ++c) md << "---:|";
        md << "\n";
        for (const auto& r : rows) {
            md << "| " << r.level << " |";
            // Each row has kCars cells to match the heading. Cars above the career's were not
            // raced, so their cells get a dash: with the career in car 3, cars 4 and up show one.
            for (int c = 1; c <= rules::kCars; ++c)
                md << " " << (size_t(c) <= r.cars[d].size() ? Pct(r.cars[d][size_t(c - 1)]["winRate"]) : std::string("–")) << " |";
            md << "\n";
        }
    }
    md << "\n## Upgrades (level " << upgradeLevel << ", autopilot)\n\n| car | win rate without | with full upgrades | mean time without | with |\n|---:|---:|---:|---:|---:|\n";
    for (size_t i = 0; i < upgrades.size(); ++i) {
        auto& [none, full] = upgrades[i];
        md << "| " << (i + 1) << " | " << Pct(none["winRate"]) << " | " << Pct(full["winRate"]) << " | "
           << Num(none["meanFinishTime"]) << " s | " << Num(full["meanFinishTime"]) << " s |\n";
    }
    // Only the file gets the heading and the markers; the print below has the bare report.
    WriteReport(outDir + "/balance.md", md.str());
    // Passed as an argument, not as the format, because the report is full of percent signs. The
    // progress lines above go to stderr, which keeps them out of a report piped from stdout.
    std::printf("%s", md.str().c_str());
    return 0;
}
