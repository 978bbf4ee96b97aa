#include "LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace levelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGravity = 9.81;
// Bends the generator sets itself: a crest no tighter than this keeps the belly off the ground,
// a hollow no tighter than that leaves no notch a wheel could wedge in.
constexpr double kCrestRadius = 3.5;
constexpr double kHollowRadius = 1.5;
constexpr double kMaxClimb = 33;  // steepest sustained climb the cars take from low speed
double Rad(double deg) { return deg * kPi / 180.0; }
double Deg(double rad) { return rad * 180.0 / kPi; }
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
    const char* late;       // the light the theme's later levels drift towards
    double surfaceWidth;    // the surface strip: thin sand or rock, thick snow
    // How often each kind of ground comes up, in the order of Ground.
    double weight[kGroundKinds];
};

//                                      roll climb bumps kick crest steps pit rough long bridge
const Theme kThemes[6] = {
    {"Green Meadow", "#4f9fe0", "#cdebfa", {"#a9cfb4", "#76b36f", "#4f9447"}, {"#c5e0cb", "#5e9a58", "#3b7634"},
     "#7a5531", "#3e2a17", "#5cb83c", "#b07a45", "water", "#3d7fd6", "#f2b880", 0.45,
     {3.0, 2.0, 2.0, 1.5, 1.5, 1.0, 1.5, 0.0, 0.0, 0.0}},
    {"Sand Dunes", "#f0a55a", "#fde6b0", {"#efcf9c", "#dca964", "#c38944"}, {"#f6dfb7", "#c8924f", "#a46f31"},
     "#c58b4a", "#7a4f24", "#e6c27a", "#8a5a32", "pit", "#2a1a0e", "#e0704a", 0.3,
     {2.5, 1.5, 0.5, 1.0, 3.0, 0.5, 1.5, 1.0, 0.0, 1.0}},
    {"Autumn Woods", "#8fb8de", "#f3dcb8", {"#c69a74", "#a8602f", "#7f4220"}, {"#dcbb9b", "#8c4c22", "#5f2f14"},
     "#6d4a2f", "#2f1f12", "#c9732a", "#9b6b3e", "water", "#4a78a8", "#b07090", 0.55,
     {1.0, 1.5, 2.5, 1.0, 1.0, 2.5, 2.0, 2.5, 1.0, 1.5}},
    {"Snow Pass", "#9fc3e6", "#eef6fc", {"#e4edf5", "#bfd2e4", "#93adc6"}, {"#f3f7fb", "#a9bfd5", "#7690ab"},
     "#8a9bb0", "#4a5668", "#ffffff", "#6a7f99", "water", "#6fb4e0", "#c0a0d8", 0.8,
     {1.5, 3.0, 1.0, 1.0, 2.5, 1.0, 1.5, 1.0, 2.5, 1.5}},
    {"Red Canyon", "#e8794a", "#ffd7a1", {"#d47a5c", "#b04c31", "#853220"}, {"#e8a68c", "#923c25", "#6a2617"},
     "#9a4a2a", "#4a1f10", "#d0784a", "#6e4a33", "pit", "#1e0c06", "#9a4060", 0.25,
     {0.5, 2.0, 1.0, 1.0, 1.5, 3.0, 2.5, 1.5, 2.5, 2.0}},
    {"Ash Valley", "#2b1e4a", "#e0667a", {"#6a4679", "#4a3262", "#302045"}, {"#8a5b8f", "#3a274f", "#221532"},
     "#3a2f3a", "#141018", "#8a6c96", "#5b4a5e", "lava", "#ff6a1e", "#ff9a50", 0.35,
     {1.0, 2.5, 1.5, 1.0, 2.0, 2.0, 2.5, 2.5, 3.0, 1.5}},
};

// The first level of each kind of ground, in the order of Ground: gentle kinds first, pits once
// the slowest bots clear them (level 5), rough ground, bridges and long jumps later.
constexpr int kFirstLevel[kGroundKinds] = {1, 3, 2, 1, 4, 4, 5, 8, 12, 10};

// "#rrggbb" mixed with another by f (0: a, 1: b).
std::string Mix(const char* a, const char* b, double f) {
    auto channel = [](const char* hex, int i) { return std::stoi(std::string(hex + 1 + 2 * i, 2), nullptr, 16); };
    char out[8];
    int c[3];
    for (int i = 0; i < 3; ++i) c[i] = int(std::lround(channel(a, i) + (channel(b, i) - channel(a, i)) * f));
    std::snprintf(out, sizeof out, "#%02x%02x%02x", c[0], c[1], c[2]);
    return out;
}

class Builder {
public:
    Builder(const LevelParams& p) : p_(p), rng_(uint64_t(p.level) * 7919u + 17u) {}

    GeneratedLevel Build();

private:
    struct Mark {  // what a piece that does not fit rolls back to
        size_t corners, ramps, bridges, deaths, coins;
        Rng rng;
        int lastSign;
    };
    Mark Save() const {
        return {corners_.size(), ramps_.size(), bridges_.size(), deaths_.size(), coins_.size(), rng_, lastSign_};
    }
    void Restore(const Mark& m);

    void Add(double x, double y, double radius = -1) { corners_.push_back({x, y, radius}); }
    double X() const { return corners_.back().x; }
    double Y() const { return corners_.back().y; }
    void AddStraight(double length, double slopeDeg, double radius = -1) {
        Add(X() + length, Y() + length * std::tan(Rad(slopeDeg)), radius);
    }
    void Bend(double radius) { corners_.back().radius = radius; }
    Ground Choose(int index, Ground last);
    void AddPiece(Ground kind);
    void AddHills(double xEnd);
    void AddRolling();
    void AddClimb();
    void AddBumps();
    void AddCrest();
    void AddSteps();
    void AddRough();
    void AddBridge();
    void AddJump(bool pit, double gap, double lip, double angle, double runUp);
    void AddCoinRun(double x, int count);
    double AutoRadius(double inDeg, double outDeg) const;
    std::vector<std::pair<double, double>> Sample() const;

    const LevelParams& p_;
    Rng rng_;
    std::vector<Corner> corners_;
    int lastSign_ = 1;
    double pieceSize_ = 0;
    double launchAngle_ = 0;  // the steepest take-off the last piece offers, degrees
    double reachEnd_ = -1e9;  // how far the cars launched by earlier pieces may fly
    std::vector<nlohmann::ordered_json> ramps_, bridges_, deaths_, coins_;
};

void Builder::Restore(const Mark& m) {
    corners_.resize(m.corners);
    ramps_.resize(m.ramps);
    bridges_.resize(m.bridges);
    deaths_.resize(m.deaths);
    coins_.resize(m.coins);
    rng_ = m.rng;
    lastSign_ = m.lastSign;
}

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
        // The next piece follows: arrive on a gentle slope, so that a fast car does not take off
        // at the bend; down it when high in the band, up it when low.
        if (last) slope = Y() < -0.3 * p_.amplitude ? rng_.Range(1.0, 4.0) : -rng_.Range(2.0, 5.0);
        auto endY = [&](double s) { return Y() + len * std::tan(Rad(s)); };
        if (!last && std::abs(endY(slope)) > p_.amplitude) slope = -slope;
        if (std::abs(endY(slope)) > p_.amplitude) {
            // Still outside the band: aim at its edge instead.
            double target = std::clamp(endY(slope), -p_.amplitude, p_.amplitude);
            slope = Deg(std::atan((target - Y()) / len));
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

// Two to four waves, each a climb and a descent whose bends run into each other.
void Builder::AddRolling() {
    int waves = rng_.Int(2, 4);
    AddStraight(6, 0);
    AddCoinRun(X() + 2, 5);
    double steepest = 0;
    for (int i = 0; i < waves; ++i) {
        double len = p_.rollLength * rng_.Range(0.85, 1.15);
        double h = p_.rollHeight * rng_.Range(0.85, 1.15);
        double slope = Deg(std::atan(4 * h / len));
        steepest = std::max(steepest, slope);
        AddStraight(len / 2, slope);
        AddStraight(len / 2, -slope);
    }
    AddStraight(8, 0);
    pieceSize_ = launchAngle_ = steepest;
}

// A long straight climb, a short top and a steep way down.
void Builder::AddClimb() {
    double angle = std::min(kMaxClimb, p_.climbAngle - rng_.Range(0.0, 1.5));
    double h = p_.climbHeight * rng_.Range(0.85, 1.15);
    AddStraight(10, 0);
    AddCoinRun(X() + 12, 5);
    AddStraight(h / std::tan(Rad(angle)), angle);
    AddStraight(rng_.Range(8, 14), 0);
    double down = angle * rng_.Range(0.75, 1.0);
    AddStraight(h / std::tan(Rad(down)), -down);
    AddStraight(12, 0);
    pieceSize_ = launchAngle_ = angle;
}

// A row of bumps with a little flat ground between them.
void Builder::AddBumps() {
    int n = rng_.Int(3, 5) + int(std::lround(3 * (p_.level - 1) / double(LevelGenerator::kLevels - 1)));
    AddStraight(6, 0);
    double tallest = 0;
    for (int i = 0; i < n; ++i) {
        double half = rng_.Range(2.4, 3.2);
        // The crest keeps its radius within the bump's length.
        double h = std::min(p_.bumpHeight * rng_.Range(0.8, 1.2), 0.45 * half * half / kCrestRadius);
        double slope = Deg(std::atan(h / half));
        Bend(kHollowRadius);
        AddStraight(half, slope, kCrestRadius);
        AddStraight(half, -slope, kHollowRadius);
        AddStraight(rng_.Range(1.5, 4.0), 0);
        tallest = std::max(tallest, h);
    }
    AddStraight(6, 0);
    pieceSize_ = tallest;
}

// A climb with a short, steeper kick at its top and a tight crest: a car that arrives fast leaves
// the ground and flies over the long slope down behind it.
void Builder::AddCrest() {
    double angle = p_.crestAngle * rng_.Range(0.9, 1.1);
    double h = p_.crestHeight * rng_.Range(0.85, 1.15);
    double kick = angle + 8;
    double kickLen = 5;
    double climb = h - kickLen * std::tan(Rad(kick));
    AddStraight(12, 0);
    AddStraight(std::max(climb, 1.0) / std::tan(Rad(angle)), angle);
    AddStraight(kickLen, kick, 5.0);
    double down = rng_.Range(16, 22);
    double drop = Y() - corners_[corners_.size() - 3].y;  // back to the foot of the climb
    AddStraight(drop / std::tan(Rad(down)), -down);
    AddStraight(25, 0);
    pieceSize_ = angle;
    launchAngle_ = kick;
}

// A flight of steps up, a top, and as many drops down.
void Builder::AddSteps() {
    int n = rng_.Int(2, 4);
    double h = p_.stepHeight * rng_.Range(0.85, 1.15);
    // The steepest riser whose crest and hollow still fit its length.
    double riser = 14;
    for (double a = 34; a >= 14; a -= 1) {
        double len = h / std::sin(Rad(a));
        if (kCrestRadius * std::tan(Rad(a) / 2) <= 0.45 * len) {
            riser = a;
            break;
        }
    }
    AddStraight(8, 0);
    for (int i = 0; i < n; ++i) {
        Bend(kHollowRadius);
        AddStraight(h / std::tan(Rad(riser)), riser, kCrestRadius);
        AddStraight(rng_.Range(5, 8), 0);
    }
    AddStraight(rng_.Range(6, 12), 0);
    for (int i = 0; i < n; ++i) {
        Bend(kCrestRadius);
        AddStraight(h / std::tan(Rad(riser)), -riser, kHollowRadius);
        AddStraight(rng_.Range(5, 8), 0);
    }
    AddStraight(6, 0);
    pieceSize_ = h;
}

// Short stretches at random heights within a narrow band: the car shakes and hops across.
void Builder::AddRough() {
    double y0 = Y(), h = p_.roughHeight;
    double end = X() + p_.roughLength * rng_.Range(0.8, 1.2);
    AddStraight(6, 0);
    double lastSlope = 0, lastLen = 6;
    while (X() < end) {
        double len = rng_.Range(2.2, 3.5);
        double target = y0 + rng_.Range(-h, h);
        double slope = std::atan((target - Y()) / len);
        // Each bend must keep its radius in the shorter of its two stretches.
        double room = 0.45 * std::min(len, lastLen);
        double down = 2 * std::atan(room / kCrestRadius), up = 2 * std::atan(room / kHollowRadius);
        slope = std::clamp(slope, lastSlope - down, lastSlope + up);
        Bend(slope < lastSlope ? kCrestRadius : kHollowRadius);
        AddStraight(len, Deg(slope));
        lastSlope = slope, lastLen = len;
    }
    // Back to the height it started at, gently.
    double len = 6;
    double slope = std::atan((y0 - Y()) / len);
    Bend(slope < lastSlope ? kCrestRadius : kHollowRadius);
    Add(X() + len, y0, slope > 0 ? kCrestRadius : kHollowRadius);
    AddStraight(8, 0);
    pieceSize_ = h;
}

// A pit too wide to jump with a plank bridge over it that sags into it a little.
void Builder::AddBridge() {
    double w = p_.bridgeGap * rng_.Range(0.9, 1.1), sag = 0.05 * w, depth = 8;
    AddStraight(12, 0);
    double xp = X(), y = Y();
    Bend(0.5);
    Add(xp + 1.2, y - depth, 0.6);
    Add(xp + w - 1.2, y - depth, 0.6);
    Add(xp + w, y, 0.5);
    AddStraight(12, 0);
    bridges_.push_back({{"x", Round3(xp - 1)}, {"length", Round3(w + 2)}, {"sag", Round3(sag)}});
    deaths_.push_back({{"x", Round3(xp + 0.3)}, {"y", Round3(y - depth - 1)}, {"width", Round3(w - 0.6)},
                       {"height", 4.0}, {"kind", kThemes[p_.theme].deathKind}});
    for (int i = 1; i <= 4; ++i) {  // coins over the deck
        double f = i / 5.0;
        coins_.push_back({{"x", Round3(xp - 1 + (w + 2) * f)}, {"y", Round3(y - 4 * sag * f * (1 - f) + 1.1)}});
    }
    pieceSize_ = w;
    launchAngle_ = Deg(std::atan(4 * sag / (w + 2)));  // the deck's rising end
}

// A flat run-up with a ramp at its end, then either a pit with a landing at lip height or, for a
// kicker, more flat ground to land on.
void Builder::AddJump(bool pit, double gap, double lip, double angle, double runUp) {
    double rampLength = lip / std::tan(Rad(angle));
    launchAngle_ = angle;
    // Long enough for a car launched by the ground before it (fast cars, bots catching up) to land
    // and meet the ramp on its wheels instead of flying over the lip into the pit.
    AddCoinRun(X() + 6, 5);
    AddStraight(runUp + rampLength, 0);
    double xp = X(), ya = Y();
    ramps_.push_back({{"x", Round3(xp - rampLength)}, {"length", Round3(rampLength)}, {"height", Round3(lip)}});

    // Coins along the flight of a car that clears the gap with room to spare.
    double range = pit ? gap * 1.4 + 4 : 10;
    double v2 = kGravity * range / std::sin(2 * Rad(angle));
    double c = std::cos(Rad(angle));
    for (int i = 1; i <= 5; ++i) {
        double dx = range * i / 6.0;
        double dy = dx * std::tan(Rad(angle)) - kGravity * dx * dx / (2 * v2 * c * c);
        coins_.push_back({{"x", Round3(xp + dx)}, {"y", Round3(ya + lip + dy + 0.9)}});
    }

    if (!pit) {
        AddStraight(25, 0);
        pieceSize_ = lip;
        return;
    }
    double depth = 6;
    corners_.back().radius = 0.5;  // the edge under the lip gets only a small rounding
    Add(xp + 1.2, ya - depth, 0.6);
    Add(xp + gap - 1.2, ya - depth, 0.6);
    Add(xp + gap, ya + lip, 0.5);
    deaths_.push_back({{"x", Round3(xp + 0.3)}, {"y", Round3(ya - depth - 1)}, {"width", Round3(gap - 0.6)},
                       {"height", 4.0}, {"kind", kThemes[p_.theme].deathKind}});
    AddStraight(18, 0);                      // landing plateau
    AddStraight(lip / std::tan(Rad(10)), -10);  // back down to the run-up height
    pieceSize_ = gap;
}

void Builder::AddPiece(Ground kind) {
    switch (kind) {
    case Ground::Rolling: AddRolling(); break;
    case Ground::Climb: AddClimb(); break;
    case Ground::Bumps: AddBumps(); break;
    case Ground::Kicker: AddJump(false, 0, rng_.Range(0.8, 1.2), std::min(p_.rampAngle, 12.0), 30); break;
    case Ground::Crest: AddCrest(); break;
    case Ground::Steps: AddSteps(); break;
    case Ground::Pit: AddJump(true, p_.gap, p_.lip, p_.rampAngle, p_.runUp); break;
    case Ground::Rough: AddRough(); break;
    case Ground::LongJump: AddJump(true, p_.longGap, p_.lip + 0.5, p_.rampAngle + 2, p_.runUp + 15); break;
    case Ground::Bridge: AddBridge(); break;
    case Ground::Count: break;
    }
}

bool HasPit(Ground kind) { return kind == Ground::Pit || kind == Ground::LongJump; }

// A level opens with the kinds new on it, or else with the theme's own; the rest are drawn by
// the theme's weights, never the same kind twice running, and no pit where a car launched by an
// earlier piece could come down in it: a fast car leaves a ramp, the top of a climb, a crest, a
// rolling hill or a bridge's rising end and flies far (at 44 m/s off a 32 degree climb, 200 m).
Ground Builder::Choose(int index, Ground last) {
    int fresh = 0;
    for (int k = 0; k < kGroundKinds; ++k)
        if (kFirstLevel[k] == p_.level && p_.weight[k] > 0 && fresh++ == index) return Ground(k);
    if (index == 0) {
        int best = 0;
        for (int k = 1; k < kGroundKinds; ++k)
            if (p_.weight[k] > p_.weight[best]) best = k;
        return Ground(best);
    }
    auto allowed = [&](int k) {
        bool inReach = X() + p_.runUp < reachEnd_;
        return Ground(k) != last && p_.weight[k] > 0 && !(inReach && HasPit(Ground(k)));
    };
    double total = 0;
    for (int k = 0; k < kGroundKinds; ++k)
        if (allowed(k)) total += p_.weight[k];
    double pick = rng_.Range(0, total);
    int chosen = -1;
    for (int k = 0; k < kGroundKinds; ++k) {
        if (!allowed(k)) continue;
        chosen = k;
        if ((pick -= p_.weight[k]) < 0) break;
    }
    return Ground(chosen);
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
        double radius = b.radius >= 0 ? b.radius : AutoRadius(Deg(a1), Deg(a2));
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
        // Chords that stray at most about 5 mm from the arc: short on tight bends, long on wide ones.
        double arc = radius * std::abs(turn);
        double chord = std::clamp(std::sqrt(0.04 * radius), 0.3, 1.5);
        int steps = std::max(1, int(std::lround(arc / chord)));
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

GeneratedLevel Builder::Build() {
    const Theme& theme = kThemes[p_.theme];
    const double finishX = p_.length;
    GeneratedLevel result;
    // A wall behind the start so that reversing cars stay on the track.
    Add(-62, 28, 0);
    Add(-58, 0, 3);
    // Flat start area: six cars 10 m apart from x = 0.
    Add(90, 0);

    // Pieces with plain hills between them, as many as fit before the finish.
    const double lastEnd = finishX - 40 - p_.plainMin;
    Ground last = Ground::Count;
    for (int index = 0;; ++index) {
        Mark mark = Save();
        AddHills(X() + rng_.Range(p_.plainMin, p_.plainMax));
        Ground kind = Choose(index, last);
        double x0 = X();
        launchAngle_ = 0;
        AddPiece(kind);
        if (X() > lastEnd) {
            Restore(mark);
            break;
        }
        result.pieces.push_back({kind, x0, X(), pieceSize_});
        // The fastest cars (nitro, catching up) go about a quarter faster than topSpeed.
        double v = 1.25 * p_.topSpeed;
        reachEnd_ = std::max(reachEnd_, X() + 1.2 * v * v * std::sin(2 * Rad(launchAngle_)) / kGravity);
        last = kind;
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

    // The theme's later levels drift towards its evening light.
    const double late = 0.12 * ((p_.level - 1) % 5);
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
        hills.push_back({{"color", Mix(theme.hills[i], theme.late, late * (0.8 - 0.25 * i))},
                         {"shade", Mix(theme.hillShade[i], theme.late, late * (0.6 - 0.2 * i))},
                         {"speedDivider", divider[i]}, {"y", hy[i]}, {"amplitude", amp[i]}, {"waves", waves[i]},
                         {"seed", p_.level * 10 + i}});
    level["background"] = {{"skyTop", Mix(theme.skyTop, theme.late, late * 0.6)},
                           {"skyBottom", Mix(theme.skyBottom, theme.late, late)}, {"hills", hills}};
    level["art"] = {{"groundTop", theme.groundTop}, {"groundBottom", theme.groundBottom},
                    {"surface", theme.surface}, {"surfaceWidth", theme.surfaceWidth}, {"ramp", theme.ramp},
                    {"death", theme.deathColor}};
    level["ramps"] = ramps_;
    level["bridges"] = bridges_;
    level["deathZones"] = deaths_;
    level["coins"] = coins_;
    level["terrainBottom"] = std::floor(minY - 30);
    level["terrain"] = pts;
    result.file = std::move(level);
    return result;
}

}  // namespace

const char* GroundName(Ground kind) {
    static const char* const kNames[kGroundKinds] = {"rolling hills", "steep climb", "bumps", "kicker", "crest",
                                                     "steps", "pit", "rough ground", "long jump", "bridge"};
    return kind == Ground::Count ? "?" : kNames[int(kind)];
}

int LevelGenerator::FirstLevel(Ground kind) { return kFirstLevel[int(kind)]; }

LevelParams LevelGenerator::ParamsFor(int level) {
    LevelParams p;
    p.level = level;
    const double t = (level - 1) / double(kLevels - 1);
    p.length = std::round((400 + 1500 * std::pow(t, 1.25)) / 10) * 10;
    p.amplitude = 3 + 17 * t;
    p.maxSlope = 12 + 14 * t;
    p.segmentMin = 30 - 10 * t;
    p.segmentMax = 70 - 25 * t;
    p.topSpeed = 22 + 14 * t;  // the fastest car with nitro: crests this fast keep their wheels down
    p.coinEvery = 60;
    p.theme = (level - 1) / 5;
    for (int k = 0; k < kGroundKinds; ++k) p.weight[k] = level >= kFirstLevel[k] ? kThemes[p.theme].weight[k] : 0;
    p.plainMin = 20 - 8 * t;
    p.plainMax = 50 - 20 * t;

    // Every size grows smoothly with the level.
    p.rollHeight = 2.2 + 1.0 * t;
    p.rollLength = 36 - 6 * t;
    p.climbAngle = 15 + (kMaxClimb - 15) * t;
    p.climbHeight = 4 + 10 * t;
    p.bumpHeight = 0.3 + 0.35 * t;
    p.stepHeight = 0.6 + 0.6 * t;
    p.crestAngle = 10 + 14 * t;
    p.crestHeight = 3 + 5 * t;
    p.roughHeight = 0.12 + 0.18 * t;
    p.roughLength = 30 + 50 * t;
    // Gaps stay within what the slowest bots clear from the ramp: about 11 m/s on the first levels
    // (pits from level 5), about 14 m/s on the last.
    const double u = std::max(0, level - 5) / 25.0;
    p.gap = 4 + 2 * u;
    p.longGap = 4.3 + 5.5 * u;
    p.bridgeGap = 12 + 10 * t;
    p.rampAngle = 14 + 7 * t;
    p.lip = 2;
    p.runUp = 60;
    // The limits are set by `scripts/time-limits --from-career`: the human-like driver
    // (`ridgeline sim --driver human`) in the car and with the upgrades a career has on each level
    // wins about 65 % of its races within the limit (85 % on level 1, a new player's first race),
    // raised where other careers arrive in a slower car until they win at least a fifth of them.
    // A level's limit must be set again when its ground changes.
    static constexpr int kTimeLimit[kLevels] = {
        23, 22, 23, 25, 26, 28, 30, 33, 34, 35,
        37, 37, 39, 38, 40, 42, 45, 49, 48, 50,
        50, 53, 57, 62, 63, 59, 62, 59, 68, 68};
    p.timeLimit = kTimeLimit[level - 1];
    return p;
}

GeneratedLevel LevelGenerator::Build(const LevelParams& params) { return Builder(params).Build(); }

}  // namespace levelgen
