// The shipped levels and cars: they pass the content check, and they keep to the terrain and
// car proportions the cars were tuned on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "ContentTestSupport.h"
#include "content/CarParser.h"
#include "content/ContentLibrary.h"
#include "content/LevelParser.h"
#include "state/GameRules.h"

using namespace content;

namespace {

LevelData Level(int n) {
    std::vector<std::string> errors;
    auto l = LevelParser::Read(ContentLibrary(contenttest::ShippedRoot()).LevelPath(n), errors, n);
    EXPECT_TRUE(l) << (errors.empty() ? "" : errors[0]);
    return l ? *l : LevelData{};
}

bool NearPit(const LevelData& l, float x0, float x1) {
    for (auto& d : l.deathZones)
        if (x1 >= d.position.x - 2 && x0 <= d.position.x + d.size.x + 2) return true;
    return false;
}

}  // namespace

TEST(ContentFiles, EveryShippedFileValidates) {
    auto errors = ContentLibrary(contenttest::ShippedRoot()).ValidateAll(false);
    for (auto& e : errors) ADD_FAILURE() << e;
    EXPECT_TRUE(errors.empty());
}

TEST(ContentFiles, LevelsGrowLongerAndStayWithinTerrainLimits) {
    float lastLength = 0;
    for (int n = 1; n <= rules::kLevels; ++n) {
        SCOPED_TRACE("Level" + std::to_string(n));
        LevelData l = Level(n);
        ASSERT_GE(l.terrain.size(), 2u);
        float length = l.finishX - l.start.x;
        EXPECT_GE(length, lastLength);
        lastLength = length;
        EXPECT_LE(l.terrain.size(), 4000u);

        // Six cars 10 m apart start on flat ground; the finish has a flat run-out.
        for (float x = l.start.x - 5; x <= l.start.x + 65; x += 1) EXPECT_NEAR(l.GroundY(x), l.GroundY(l.start.x), 0.01) << x;
        for (float x = l.finishX; x <= l.finishX + 60; x += 1) EXPECT_NEAR(l.GroundY(x), l.GroundY(l.finishX), 0.01) << x;
        EXPECT_GT(l.start.y - l.GroundY(l.start.x), 0.9f);

        // Sustained climbs (4 m chords) at most 35 degrees, crests no tighter than 3 m, away from pits.
        float steepest = 0, tightest = 1e9f;
        const auto& p = l.terrain;
        for (size_t i = 0, j = 0; i < p.size(); ++i) {
            if (p[i].x < l.start.x || p[i].x > l.finishX) continue;
            while (j < p.size() && p[j].x < p[i].x + 4) ++j;
            if (j >= p.size()) break;
            if (!NearPit(l, p[i].x, p[j].x))
                steepest = std::max(steepest, std::abs(std::atan2(p[j].y - p[i].y, p[j].x - p[i].x)) * 57.29578f);
            if (i > 0 && i + 1 < p.size() && !NearPit(l, p[i - 1].x, p[i + 1].x)) {
                engine::Vec2 a = p[i - 1], b = p[i], c = p[i + 1];
                float cross = (b - a).Cross(c - a);
                if (cross < -1e-6f)  // a crest
                    tightest = std::min(tightest, (b - a).Length() * (c - b).Length() * (c - a).Length() / (2 * -cross));
            }
        }
        EXPECT_LE(steepest, 35.f);
        EXPECT_GE(tightest, 3.f);
        // The slowest bot of the first levels cannot clear real gaps: none there.
        if (n <= 4) {
            EXPECT_TRUE(l.deathZones.empty());
        }
        // A pit the cars jump stays within what the slowest bot clears; a bridge covers wider ones.
        for (auto& d : l.deathZones) {
            bool bridged = std::any_of(l.bridges.begin(), l.bridges.end(), [&](auto& b) {
                return b.x <= d.position.x && b.x + b.length >= d.position.x + d.size.x;
            });
            if (!bridged) {
                EXPECT_LE(d.size.x, 4 + 8 * (n - 5) / 25.f + 0.01f);
            }
        }
        EXPECT_FALSE(l.coins.empty());
    }
    EXPECT_GE(Level(1).finishX, 350.f);
    EXPECT_LE(Level(1).finishX, 450.f);
    EXPECT_GE(Level(30).finishX, 1500.f);
    EXPECT_LE(Level(30).finishX, 2000.f);
}

TEST(ContentFiles, CarsKeepTheProportionsRoofRecoveryNeeds) {
    std::set<std::string> names, colours;
    for (int n = 1; n <= rules::kCars; ++n) {
        SCOPED_TRACE("Car" + std::to_string(n));
        std::vector<std::string> errors;
        auto car = CarParser::Read(ContentLibrary(contenttest::ShippedRoot()).CarPath(n), errors, n);
        ASSERT_TRUE(car) << (errors.empty() ? "" : errors[0]);
        float minX = 1e9f, maxX = -1e9f, roof = -1e9f;
        for (auto p : car->chassis.outline) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), roof = std::max(roof, p.y);
        const auto& w = car->wheels;
        EXPECT_GE(w.radius, 0.68f);
        EXPECT_LE(w.radius, 0.72f);
        EXPECT_GE(w.front.x + w.radius, maxX + 0.2f) << "front wheel must stand out beyond the nose";
        EXPECT_LE(w.rear.x - w.radius, minX - 0.2f) << "rear wheel must stand out beyond the tail";
        EXPECT_GE(roof - car->chassis.centerOfMass.y, 0.9f);
        float total = car->chassis.mass + 2 * w.mass;
        EXPECT_GE(total, 65.f);
        EXPECT_LE(total, 150.f);
        EXPECT_EQ(car->engineSpeedForward, -2500.f);
        names.insert(car->name);
        // The paint: the first shape with a gradient (the cabin or the body panel).
        auto painted = std::find_if(car->art.body.begin(), car->art.body.end(), [](auto& s) { return s.gradient.has_value(); });
        ASSERT_NE(painted, car->art.body.end());
        auto c = painted->fill;
        colours.insert(std::to_string(int(c.r * 255)) + "," + std::to_string(int(c.g * 255)) + "," + std::to_string(int(c.b * 255)));
    }
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(colours.size(), 9u);
}
