#include "LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGravity = 9.81;
double Rad(double deg) { return deg * kPi / 180.0; }
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Own generator and conversions, so every standard library makes the same levels.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {  // splitmix64
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    int Int(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo + 1)); }  // both ends included
};

// A vertex of the straight-line sketch of the ground and the radius its bend is rounded with
// (negative: chosen from the angles and the expected speed).
struct Corner {
    double x, y, radius;
};

struct Theme {
    const char* name;
    const char* skyTop;
    const char* skyBottom;
    const char* hills[3];
    const char* hillShade[3];
    const char* groundTop;
    const char* groundBottom;
    const char* surface;
    const char* ramp;
    const char* deathKind;  // what fills the pits
    const char* deathColor;
};

const Theme kThemes[6] = {
    {"Green Meadow", "#4f9fe0", "#cdebfa", {"#a9cfb4", "#76b36f", "#4f9447"}, {"#c5e0cb", "#5e9a58", "#3b7634"},
     "#7a5531", "#3e2a17", "#5cb83c", "#b07a45", "water", "#3d7fd6"},
    {"Sand Dunes", "#f0a55a", "#fde6b0", {"#efcf9c", "#dca964", "#c38944"}, {"#f6dfb7", "#c8924f", "#a46f31"},
     "#c58b4a", "#7a4f24", "#e6c27a", "#8a5a32", "pit", "#2a1a0e"},
    {"Autumn Woods", "#8fb8de", "#f3dcb8", {"#c69a74", "#a8602f", "#7f4220"}, {"#dcbb9b", "#8c4c22", "#5f2f14"},
     "#6d4a2f", "#2f1f12", "#c9732a", "#9b6b3e", "water", "#4a78a8"},
    {"Snow Pass", "#9fc3e6", "#eef6fc", {"#e4edf5", "#bfd2e4", "#93adc6"}, {"#f3f7fb", "#a9bfd5", "#7690ab"},
     "#8a9bb0", "#4a5668", "#ffffff", "#6a7f99", "water", "#6fb4e0"},
    {"Red Canyon", "#e8794a", "#ffd7a1", {"#d47a5c", "#b04c31", "#853220"}, {"#e8a68c", "#923c25", "#6a2617"},
     "#9a4a2a", "#4a1f10", "#d0784a", "#6e4a33", "pit", "#1e0c06"},
    {"Ash Valley", "#2b1e4a", "#e0667a", {"#6a4679", "#4a3262", "#302045"}, {"#8a5b8f", "#3a274f", "#221532"},
     "#3a2f3a", "#141018", "#8a6c96", "#5b4a5e", "lava", "#ff6a1e"},
};

class Builder {
public:
    Builder(const LevelParams& p) : p_(p), rng_(uint64_t(p.level) * 7919u + 17u) {}

    nlohmann::ordered_json Build();

private:
    void Add(double x, double y, double radius = -1) { corners_.push_back({x, y, radius}); }
    double X() const { return corners_.back().x; }
    double Y() const { return corners_.back().y; }
    void AddStraight(double length, double slopeDeg) { Add(X() + length, Y() + length * std::tan(Rad(slopeDeg))); }
    void AddHills(double xEnd);
    void AddJump(bool pit);
    void AddCoinRun(double x, int count);
    double AutoRadius(double inDeg, double outDeg) const;
    std::vector<std::pair<double, double>> Sample() const;

    const LevelParams& p_;
    Rng rng_;
    std::vector<Corner> corners_;
    int lastSign_ = 1;
    nlohmann::ordered_json ramps_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json deaths_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json coins_ = nlohmann::ordered_json::array();
};

void Builder::AddCoinRun(double x, int count) {
    coins_.push_back({{"x", Round3(x)}, {"count", count}, {"spacing", 2.0}, {"height", 1.1}});
}

// Straight stretches of random length and slope, staying within the level's height band, with
// a coin run now and then on the gentler ones.
void Builder::AddHills(double xEnd) {
    double nextCoin = X() + rng_.Range(0.3, 0.8) * p_.coinEvery;
    while (X() < xEnd - 1) {
        double len = rng_.Range(p_.segmentMin, p_.segmentMax);
        if (X() + len > xEnd - 0.6 * p_.segmentMin) len = xEnd - X();
        bool last = X() + len >= xEnd - 1;
        double mag = rng_.Range(0.35, 1.0) * p_.maxSlope;
        if (rng_.Unit() < 0.15) mag = rng_.Range(0.0, 3.0);
        int sign = rng_.Unit() < 0.7 ? -lastSign_ : lastSign_;
        double slope = sign * mag;
        // A jump follows: arrive with speed, but down a slope gentle enough that a fast car does not
        // take off at the hollow and fly over the ramp.
        if (last) slope = -rng_.Range(2.0, std::min(5.0, p_.maxSlope));
        auto endY = [&](double s) { return Y() + len * std::tan(Rad(s)); };
        if (!last && std::abs(endY(slope)) > p_.amplitude) slope = -slope;
        if (std::abs(endY(slope)) > p_.amplitude) {
            // Still outside the band: aim at its edge instead.
            double target = std::clamp(endY(slope), -p_.amplitude, p_.amplitude);
            slope = std::atan((target - Y()) / len) * 180.0 / kPi;
        }
        slope = std::clamp(slope, -p_.maxSlope, p_.maxSlope);
        lastSign_ = slope >= 0 ? 1 : -1;
        double x0 = X();
        AddStraight(len, slope);
        if (std::abs(slope) <= 15 && len >= 20 && X() >= nextCoin) {
            AddCoinRun(x0 + 3, rng_.Int(5, 8));
            nextCoin = X() + rng_.Range(0.7, 1.3) * p_.coinEvery;
        }
    }
}

// A flat run-up with a ramp at its end, then either a pit with a landing at lip height or, for a
// kicker, more flat ground to land on.
void Builder::AddJump(bool pit) {
    double angle = pit ? p_.rampAngle : std::min(p_.rampAngle, 12.0);
    double lip = pit ? p_.lip : rng_.Range(0.8, 1.2);
    double rampLength = lip / std::tan(Rad(angle));
    // Long enough for a car launched by the crest before it (fast cars, bots catching up) to land
    // and meet the ramp on its wheels instead of flying over the lip into the pit.
    double runUp = pit ? p_.runUp : 30;
    AddCoinRun(X() + 6, 5);
    AddStraight(runUp + rampLength, 0);
    double xp = X(), ya = Y();
    ramps_.push_back({{"x", Round3(xp - rampLength)}, {"length", Round3(rampLength)}, {"height", Round3(lip)}});

    // Coins along the flight of a car that clears the gap with room to spare.
    double range = pit ? p_.gap * 1.4 + 4 : 10;
    double v2 = kGravity * range / std::sin(2 * Rad(angle));
    double c = std::cos(Rad(angle));
    for (int i = 1; i <= 5; ++i) {
        double dx = range * i / 6.0;
        double dy = dx * std::tan(Rad(angle)) - kGravity * dx * dx / (2 * v2 * c * c);
        coins_.push_back({{"x", Round3(xp + dx)}, {"y", Round3(ya + lip + dy + 0.9)}});
    }

    if (!pit) {
        AddStraight(25, 0);
        return;
    }
    double depth = 6;
    corners_.back().radius = 0.5;  // the edge under the lip gets only a small rounding
    Add(xp + 1.2, ya - depth, 0.6);
    Add(xp + p_.gap - 1.2, ya - depth, 0.6);
    Add(xp + p_.gap, ya + lip, 0.5);
    deaths_.push_back({{"x", Round3(xp + 0.3)}, {"y", Round3(ya - depth - 1)}, {"width", Round3(p_.gap - 0.6)},
                       {"height", 4.0}, {"kind", kThemes[p_.theme].deathKind}});
    AddStraight(18, 0);                      // landing plateau
    AddStraight(lip / std::tan(Rad(10)), -10);  // back down to the run-up height
}

// Crests are rounded so that a car at the speed it can have there keeps its wheels down
// (radius at least v²/g); climbing slows the car, so crests after steep climbs may be tighter.
double Builder::AutoRadius(double inDeg, double outDeg) const {
    double v = p_.topSpeed * std::clamp(1.0 - std::max(inDeg, 0.0) / 40.0, 0.3, 1.0);
    bool crest = outDeg < inDeg;
    return crest ? std::max(12.0, v * v / kGravity) : std::max(15.0, 0.5 * v * v / kGravity);
}

std::vector<std::pair<double, double>> Builder::Sample() const {
    std::vector<std::pair<double, double>> out;
    auto emitLine = [&](double x0, double y0, double x1, double y1) {
        double len = std::hypot(x1 - x0, y1 - y0);
        int n = std::max(1, int(std::ceil(len / 2.0)));
        for (int i = 1; i <= n; ++i) out.push_back({x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n});
    };
    out.push_back({corners_[0].x, corners_[0].y});
    double cx = corners_[0].x, cy = corners_[0].y;  // where the output has got to
    for (size_t i = 1; i + 1 < corners_.size(); ++i) {
        const Corner& a = corners_[i - 1];
        const Corner& b = corners_[i];
        const Corner& n = corners_[i + 1];
        double d1x = b.x - a.x, d1y = b.y - a.y, l1 = std::hypot(d1x, d1y);
        double d2x = n.x - b.x, d2y = n.y - b.y, l2 = std::hypot(d2x, d2y);
        d1x /= l1, d1y /= l1, d2x /= l2, d2y /= l2;
        double a1 = std::atan2(d1y, d1x), a2 = std::atan2(d2y, d2x);
        double turn = a2 - a1;
        double radius = b.radius >= 0 ? b.radius : AutoRadius(a1 * 180 / kPi, a2 * 180 / kPi);
        if (std::abs(turn) < Rad(0.5) || radius <= 0) {
            emitLine(cx, cy, b.x, b.y);
            cx = b.x, cy = b.y;
            continue;
        }
        double half = std::tan(std::abs(turn) / 2);
        // Both neighbouring stretches must keep room for the bends at their other ends.
        double tMax = 0.45 * std::min(l1, l2);
        double t = std::min(radius * half, tMax);
        radius = t / half;
        double ax = b.x - d1x * t, ay = b.y - d1y * t;
        emitLine(cx, cy, ax, ay);
        double side = turn > 0 ? 1 : -1;  // centre left of the way for a hollow, right for a crest
        double ox = ax - d1y * radius * side, oy = ay + d1x * radius * side;
        double start = std::atan2(ay - oy, ax - ox);
        double arc = radius * std::abs(turn);
        int steps = std::max(1, int(std::lround(arc / 0.4)));
        for (int k = 1; k <= steps; ++k) {
            double ang = start + turn * k / steps;
            out.push_back({ox + radius * std::cos(ang), oy + radius * std::sin(ang)});
        }
        cx = out.back().first, cy = out.back().second;
    }
    emitLine(cx, cy, corners_.back().x, corners_.back().y);

    // Rounded to millimetres; points too close after that are dropped (the physics rejects
    // vertices closer than 5 mm, and the loader anything under 5 cm).
    std::vector<std::pair<double, double>> clean;
    for (auto [x, y] : out) {
        x = Round3(x), y = Round3(y);
        if (!clean.empty()) {
            auto [px, py] = clean.back();
            if (x <= px || std::hypot(x - px, y - py) < 0.1) continue;
        }
        clean.push_back({x, y});
    }
    return clean;
}

nlohmann::ordered_json Builder::Build() {
    const Theme& theme = kThemes[p_.theme];
    const double finishX = p_.length;
    // A wall behind the start so that reversing cars stay on the track.
    Add(-62, 28, 0);
    Add(-58, 0, 3);
    // Flat start area: six cars 10 m apart from x = 0.
    Add(90, 0);

    double spanEnd = finishX - 60;
    int jumps = std::clamp(int((spanEnd - X()) / 150.0), 0, p_.jumps);
    double slot = jumps > 0 ? (spanEnd - X()) / jumps : 0;
    for (int j = 0; j < jumps; ++j) {
        double jumpLength = 30 + (p_.pits ? p_.runUp + p_.gap + 30 : 55);
        double hillsEnd = X() + slot - jumpLength;
        AddHills(hillsEnd);
        bool pit = p_.pits && j % 4 != 3;
        AddJump(pit);
    }
    AddHills(finishX - 40);
    // Flat into the finish and a long flat run-out, then a wall.
    double yf = Y();
    Add(finishX + 90, yf, 3);
    Add(finishX + 94, yf + 28, 0);

    auto points = Sample();
    double minY = 0;
    nlohmann::ordered_json pts = nlohmann::ordered_json::array();
    for (auto [x, y] : points) {
        pts.push_back({x, y});
        minY = std::min(minY, y);
    }

    nlohmann::ordered_json level;
    level["format"] = 1;
    level["level"] = p_.level;
    level["name"] = std::string(theme.name) + " " + std::to_string((p_.level - 1) % 5 + 1);
    level["timeLimit"] = p_.timeLimit;
    level["start"] = {0.0, 1.2};
    level["finishX"] = finishX;
    // The widest view keeps the shortest car (3.8 m with its wheels) about 90 px long in a
    // 720 px high window, big enough to read its pitch at top speed.
    level["camera"] = {{"size", 11.0}, {"minSize", 9.0}, {"maxSize", 15.0}, {"posZ", -100.0}};
    nlohmann::ordered_json hills = nlohmann::ordered_json::array();
    const double divider[3] = {8, 3.5, 1.8}, hy[3] = {5, 2.5, 0.3}, amp[3] = {6, 4.5, 3};
    const int waves[3] = {2, 3, 5};
    for (int i = 0; i < 3; ++i)
        hills.push_back({{"color", theme.hills[i]}, {"shade", theme.hillShade[i]}, {"speedDivider", divider[i]},
                         {"y", hy[i]}, {"amplitude", amp[i]}, {"waves", waves[i]},
                         {"seed", p_.level * 10 + i}});
    level["background"] = {{"skyTop", theme.skyTop}, {"skyBottom", theme.skyBottom}, {"hills", hills}};
    level["art"] = {{"groundTop", theme.groundTop}, {"groundBottom", theme.groundBottom},
                    {"surface", theme.surface}, {"surfaceWidth", 0.45}, {"ramp", theme.ramp},
                    {"death", theme.deathColor}};
    level["ramps"] = ramps_;
    level["deathZones"] = deaths_;
    level["coins"] = coins_;
    level["terrainBottom"] = std::floor(minY - 30);
    level["terrain"] = pts;
    return level;
}

}  // namespace

LevelParams LevelGenerator::ParamsFor(int level) {
    LevelParams p;
    p.level = level;
    double t = (level - 1) / double(kLevels - 1);
    p.length = std::round((400 + 1500 * std::pow(t, 1.25)) / 10) * 10;
    p.amplitude = 3 + 19 * t;
    p.maxSlope = 12 + 21 * t;
    p.segmentMin = 30 - 10 * t;
    p.segmentMax = 70 - 25 * t;
    p.topSpeed = 22 + 14 * t;  // the fastest car with nitro: crests this fast keep their wheels down
    p.jumps = 1 + level / 3;
    // The slowest bot of the first levels (about 11 m/s) clears only small gaps: pits from level 5.
    p.pits = level >= 5;
    // Gaps stay within what the slowest bot of the late levels (about 14 m/s) clears from the ramp.
    p.gap = p.pits ? 4 + 3 * (level - 5) / 25.0 : 0;
    p.rampAngle = 14 + 7 * t;
    p.lip = 2;
    p.coinEvery = 60;
    // From level 6 the clock is the challenge. The limits are set by the human-like driver
    // (`ridgeline sim --driver human`) in the car a player could own by then (car
    // 1 + (level - 1) * 8 / 29, no upgrades): three of its four finish times in 40 races, without
    // a limit, are within the level's limit. A level's limit must be measured again when its
    // ground changes.
    static constexpr int kTimeLimit[kLevels] = {
        0, 0, 0, 0, 0, 30, 32, 34, 30, 33,
        34, 36, 38, 39, 40, 42, 43, 45, 49, 51,
        54, 56, 56, 59, 58, 66, 63, 66, 68, 64};
    p.timeLimit = kTimeLimit[level - 1];
    p.theme = (level - 1) / 5;
    return p;
}

nlohmann::ordered_json LevelGenerator::Generate(const LevelParams& params) { return Builder(params).Build(); }

}  // namespace levelgen
