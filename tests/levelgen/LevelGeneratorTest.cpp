// The level generator: the shipped level files are what it writes, each kind of ground comes up
// from the level the difficulty curve names, and every piece it reports is there in the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "levelgen/CompactJson.h"
#include "levelgen/LevelGenerator.h"

using namespace levelgen;

namespace {

using Point = std::pair<double, double>;

// Keeps the points in file order without sorting. The measures below take that order to be
// ascending in x.
std::vector<Point> Terrain(const nlohmann::ordered_json& level) {
    std::vector<Point> pts;
    for (auto& p : level["terrain"]) pts.push_back({p[0].get<double>(), p[1].get<double>()});
    return pts;
}

// Steepest climb over 4 m chords within [x0, x1], degrees.
double SteepestClimb(const std::vector<Point>& p, double x0, double x1) {
    double best = 0;
    // The far end of the chord, j, is kept from one start point to the next and only moves
    // forward. Since x ascends, the first point at least 4 m ahead of a later start cannot lie
    // behind the one found for an earlier start.
    for (size_t i = 0, j = 0; i < p.size(); ++i) {
        if (p[i].first < x0 || p[i].first > x1) continue;
        while (j < p.size() && p[j].first < p[i].first + 4) ++j;
        // With x ascending, every later chord would also end past x1, so the search can stop. A
        // stretch too short for one chord returns 0, as does one that only falls.
        if (j >= p.size() || p[j].first > x1) break;
        // A chord rising 2 m over 4 m gives atan2(2, 4), about 26.6 degrees. Chords longer than
        // one segment keep a single short, steep segment from setting the result.
        best = std::max(best, std::atan2(p[j].second - p[i].second, p[j].first - p[i].first) * 180 / 3.14159265);
    }
    return best;
}

// Radius of the tightest crest within [x0, x1], m.
double TightestCrest(const std::vector<Point>& p, double x0, double x1) {
    // Stays at 1e9 when no crest is found, so a stretch without one fails an upper limit on the
    // radius.
    double best = 1e9;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        if (p[i].first < x0 || p[i].first > x1) continue;
        double ax = p[i].first - p[i - 1].first, ay = p[i].second - p[i - 1].second;
        double bx = p[i + 1].first - p[i].first, by = p[i + 1].second - p[i].second;
        // Negative when the ground bends downwards, going by ascending x; hollows and straight
        // runs are skipped below.
        double cross = ax * by - ay * bx;
        if (cross >= -1e-9) continue;
        double a = std::hypot(ax, ay), b = std::hypot(bx, by), c = std::hypot(ax + bx, ay + by);
        // Radius of the circle through the three points: the product of the sides over four times
        // the triangle's area, where the area is half of -cross. For (0,0), (1,1), (2,0) the cross
        // is -2 and the sides are √2, √2 and 2, so the radius is 4 / 4 = 1.
        best = std::min(best, a * b * c / (2 * -cross));
    }
    return best;
}

// Highest ground above the lowest within [x0, x1], m.
double Relief(const std::vector<Point>& p, double x0, double x1) {
    double lo = 1e9, hi = -1e9;
    for (auto [x, y] : p)
        if (x >= x0 && x <= x1) lo = std::min(lo, y), hi = std::max(hi, y);
    // Without a point in the range this is -2e9, which fails any check for a minimum height.
    return hi - lo;
}

// How often the ground turns from climbing to falling within [x0, x1].
int Crests(const std::vector<Point>& p, double x0, double x1) {
    int n = 0, last = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i].first < x0 || p[i].first > x1) continue;
        double dy = p[i].second - p[i - 1].second;
        // Changes of up to 1 mm count as level, so rounding in the file does not make crests.
        int sign = dy > 1e-3 ? 1 : dy < -1e-3 ? -1 : 0;
        if (sign == -1 && last == 1) ++n;
        // Level ground leaves the last direction standing, so a flat top counts once: heights 0,
        // 1, 1, 0 give the signs 1, 0, -1 and one crest. A stretch that starts by falling has no
        // crest until it has climbed.
        if (sign != 0) last = sign;
    }
    return n;
}

struct Zone {
    double x, width;
};

// The key of the extent is a parameter because the lists name it differently: "width" for death
// zones, "length" for ramps and bridges. The level is const, so the list must exist in it, even if
// empty.
std::vector<Zone> Zones(const nlohmann::ordered_json& level, const char* list, const char* width) {
    std::vector<Zone> z;
    for (auto& e : level[list]) z.push_back({e["x"].get<double>(), e[width].get<double>()});
    return z;
}

// The whole zone must fit; one that only overlaps the piece does not count.
bool Within(const Zone& z, double x0, double x1) { return z.x >= x0 && z.x + z.width <= x1; }

}  // namespace

TEST(LevelGenerator, TheShippedLevelsAreWhatItWrites) {
    for (int n = 1; n <= LevelGenerator::kLevels; ++n) {
        SCOPED_TRACE("Level" + std::to_string(n));
        // Binary mode keeps the line endings as they are on disk, so the comparison is byte for
        // byte.
        std::ifstream in(std::string(RIDGELINE_SOURCE_DIR) + "/content/levels/Level" + std::to_string(n) + ".json",
                         std::ios::binary);
        ASSERT_TRUE(in);
        std::stringstream shipped;
        shipped << in.rdbuf();
        // Comparing inside EXPECT_TRUE keeps two whole level files out of the failure message,
        // leaving the command that writes them again.
        EXPECT_TRUE(shipped.str() == CompactJson::Dump(LevelGenerator::Generate(LevelGenerator::ParamsFor(n))))
            << "run: build/ridgeline-levelgen --out content/levels";
    }
}

TEST(LevelGenerator, EachKindOfGroundComesUpFromItsLevelOn) {
    std::map<Ground, std::set<int>> seen;
    for (int n = 1; n <= LevelGenerator::kLevels; ++n)
        for (auto& p : LevelGenerator::Build(LevelGenerator::ParamsFor(n)).pieces) seen[p.kind].insert(n);
    for (int k = 0; k < kGroundKinds; ++k) {
        Ground kind = Ground(k);
        SCOPED_TRACE(GroundName(kind));
        const int first = LevelGenerator::FirstLevel(kind);
        // Indexing the map creates an empty set for a kind no level produced; stopping here keeps
        // begin() and rbegin() below from being dereferenced on it.
        ASSERT_FALSE(seen[kind].empty());
        EXPECT_EQ(*seen[kind].begin(), first) << "first on its own level, never before";
        // Still in the mix of the last theme.
        EXPECT_GE(*seen[kind].rbegin(), LevelGenerator::kLevels - 4);
    }
    // Each theme opens with ground of its own.
    std::set<Ground> openers;
    // Steps through levels 1, 6, 11 and so on, the first of each theme. The set drops repeats, so
    // two themes opening with the same kind would lower the count.
    for (int n = 1; n <= LevelGenerator::kLevels; n += 5)
        openers.insert(LevelGenerator::Build(LevelGenerator::ParamsFor(n)).pieces.at(0).kind);
    EXPECT_EQ(openers.size(), 6u);
}

TEST(LevelGenerator, EveryPieceIsInTheGroundAndGrowsWithTheLevel) {
    std::map<Ground, double> largest;  // the largest of each kind so far
    for (int n = 1; n <= LevelGenerator::kLevels; ++n) {
        SCOPED_TRACE("Level" + std::to_string(n));
        // The file and the list of pieces come from one build, so each piece's x0 and x1 can be
        // looked up directly in that file's ground.
        auto made = LevelGenerator::Build(LevelGenerator::ParamsFor(n));
        auto ground = Terrain(made.file);
        auto pits = Zones(made.file, "deathZones", "width");
        auto ramps = Zones(made.file, "ramps", "length");
        auto bridges = Zones(made.file, "bridges", "length");
        double steepest = 0;
        for (auto& p : made.pieces) {
            SCOPED_TRACE(std::string(GroundName(p.kind)) + " at " + std::to_string(p.x0));
            // Takes any list of zones, not just pits: true if at least one lies wholly inside this
            // piece.
            auto pitIn = [&](const std::vector<Zone>& list) {
                return std::any_of(list.begin(), list.end(), [&](auto& z) { return Within(z, p.x0, p.x1); });
            };
            switch (p.kind) {
            case Ground::Climb:
                // The size of a climb is its angle in degrees. One degree is allowed for what the
                // 4 m chords average away: a climb of size 20 must measure at least 19.
                EXPECT_GE(SteepestClimb(ground, p.x0, p.x1), p.size - 1);
                EXPECT_LE(SteepestClimb(ground, p.x0, p.x1), 33.5);
                break;
            case Ground::Rolling: EXPECT_GE(Crests(ground, p.x0, p.x1), 2); break;
            case Ground::Crest: EXPECT_LE(TightestCrest(ground, p.x0, p.x1), 6.0) << "tight enough to throw the car"; break;
            case Ground::Bumps: EXPECT_GE(Crests(ground, p.x0, p.x1), 3); break;
            // Here the size is compared as a height in metres: steps of size 1.5 need 2.7 m of
            // relief, which a single step would not reach.
            case Ground::Steps: EXPECT_GE(Relief(ground, p.x0, p.x1), 1.8 * p.size) << "two steps or more"; break;
            case Ground::Rough: EXPECT_GE(Crests(ground, p.x0, p.x1), 4); break;
            // A kicker is a ramp with no pit in its stretch; that is what tells it from the two
            // jumps below.
            case Ground::Kicker: EXPECT_TRUE(pitIn(ramps) && !pitIn(pits)); break;
            case Ground::Pit:
            case Ground::LongJump: EXPECT_TRUE(pitIn(ramps) && pitIn(pits)); break;
            case Ground::Bridge: EXPECT_TRUE(pitIn(bridges) && pitIn(pits)); break;
            case Ground::Count: break;
            }
            if (p.kind != Ground::Kicker) {
                // Measured against the largest so far, not the previous piece, so sizes cannot
                // creep down in small stages. After a 20, anything from 14 up passes; the first of
                // a kind is compared with 0.
                EXPECT_GE(p.size, largest[p.kind] * 0.7) << "no kind of ground gets smaller later (beyond its spread)";
                largest[p.kind] = std::max(largest[p.kind], p.size);
            }
            // Taken over pieces of every kind, so the slope that satisfies the check after the
            // loop need not come from a climb.
            steepest = std::max(steepest, SteepestClimb(ground, p.x0, p.x1));
        }
        // The first levels climb too (they used to stay under 10 degrees).
        EXPECT_GT(steepest, 12.0);
    }
}
