/*
 * Turns level JSON into a LevelData, gathering faults in one FieldReader so that a single pass can
 * report many of them. The terrain is read before the things placed on it, because its x range and
 * ground height are what the start, finish, ramps, bridges and coins are checked against. When the
 * terrain is unusable those checks are skipped, which keeps one bad point from causing a string of
 * follow-on errors. At the end the gathered errors are appended to the caller's list, and a single
 * one is enough to discard the whole level.
 */
#include "content/LevelParser.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "content/ContentFile.h"
#include "content/FieldReader.h"

namespace content {

namespace {

// Precision here counts significant digits, not decimals: 1.23456 gives "1.23" and 0.04125 still
// keeps its leading digits.
std::string Metres(double v) {
    std::ostringstream s;
    s.precision(3);
    s << v;
    return s.str();
}

// A point that cannot be read or does not advance in x is left out, so the next one is compared
// with the last point kept. With x values 0, 5, 3, 6 only the third is reported, since 6 is
// measured against 5.
void ReadTerrain(FieldReader& r, const nlohmann::json& j, LevelData& level) {
    const nlohmann::json* pts = r.Array(j, "", "terrain");
    if (!pts) return;
    if (pts->size() < 2) {
        r.Error("terrain", "needs at least 2 points");
        return;
    }
    if (pts->size() > LevelParser::kMaxPoints) {
        r.Error("terrain", std::to_string(pts->size()) + " points (at most " + std::to_string(LevelParser::kMaxPoints) + ")");
        return;
    }
    level.terrain.reserve(pts->size());
    for (size_t i = 0; i < pts->size(); ++i) {
        std::string path = FieldReader::Index("terrain", i);
        // PointValue hands back a point even when it fails, so a grown error count is the only
        // sign that this one must not be used.
        size_t before = r.errors().size();
        engine::Vec2 p = r.PointValue((*pts)[i], path);
        if (r.errors().size() != before) continue;
        if (!level.terrain.empty()) {
            engine::Vec2 q = level.terrain.back();
            // Equal x is refused as well, so the ground has exactly one height at each x and holds
            // no vertical step.
            if (!(p.x > q.x)) {
                r.Error(path, "x not increasing");
                continue;
            }
            // This is the straight-line distance, so a steep step passes: from (0, 0) to (0.01, 1)
            // is about 1 m. A point that is too close is reported but still kept as the reference
            // for the next one.
            float d = (p - q).Length();
            if (d < LevelParser::kMinPointSpacing)
                r.Error(path, Metres(d) + " m from the previous point (at least " + Metres(LevelParser::kMinPointSpacing) + ")");
        }
        level.terrain.push_back(p);
    }
}

// Each entry of an optional list of level objects, with its field path; a list longer than
// `max` is one error and none of its entries is read.
template <class Each>
void ForEachEntry(FieldReader& r, const nlohmann::json& j, const char* key, size_t max, Each each) {
    const nlohmann::json* list = r.Array(j, "", key, true);
    if (!list) return;
    if (list->size() > max) {
        r.Error(key, std::to_string(list->size()) + " entries (at most " + std::to_string(max) + ")");
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) each((*list)[i], FieldReader::Index(key, i));
}

// Coins closer than their size overlap: stacked coins swamp the physics' contact pairs.
void CheckCoinGaps(FieldReader& r, const LevelData& level) {
    // Indices are sorted instead of the coins, which leaves the level's own coin order untouched.
    std::vector<size_t> order(level.coins.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return level.coins[a].position.x < level.coins[b].position.x; });
    const float gap = LevelParser::kMinCoinGap;
    for (size_t i = 0; i < order.size(); ++i) {
        const engine::Vec2 p = level.coins[order[i]].position;
        // With the coins in x order, the inner loop can stop at the first one a full gap away in
        // x, because none after it can be nearer. For a coin at x = 10 and a gap of 0.8, only
        // coins before x = 10.8 are measured. Coins exactly one gap apart pass.
        for (size_t k = i + 1; k < order.size() && level.coins[order[k]].position.x - p.x < gap; ++k)
            if ((level.coins[order[k]].position - p).Length() < gap) {
                std::ostringstream s;
                s << "two coins less than " << gap << " m apart at (" << p.x << ", " << p.y
                  << "): coins must not overlap";
                // One overlapping pair ends the check, so a badly spaced run yields a single error
                // and not one for each pair.
                r.Error("coins", s.str());
                return;
            }
    }
}

// Needs a valid terrain, because runs take their height from GroundY; Parse calls it only when
// terrainOk holds. Going over the coin limit returns at once, so the gap check then does not run.
void ReadCoins(FieldReader& r, const nlohmann::json& j, LevelData& level) {
    const nlohmann::json* list = r.Array(j, "", "coins", true);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& c = (*list)[i];
        std::string path = FieldReader::Index("coins", i);
        if (!c.is_object()) {
            r.Error(path, "not an object");
            continue;
        }
        float x = float(r.Number(c, path, "x"));
        int value = r.Integer(c, path, "value", 5, 0, 1000000);
        if (c.contains("count")) {
            // A run along the ground: count coins, spacing apart, height above the line.
            int count = r.Integer(c, path, "count", std::nullopt, 1, 200);
            // The limit is tested before the run is expanded, so the list never grows past
            // kMaxCoins.
            if (level.coins.size() + size_t(count) > LevelParser::kMaxCoins) {
                r.Error(path, "more than " + std::to_string(LevelParser::kMaxCoins) + " coins in the level");
                return;
            }
            float spacing = float(r.Number(c, path, "spacing", 2.0, 0.2, 100));
            float height = float(r.Number(c, path, "height", 1.1, 0, 100));
            for (int k = 0; k < count; ++k) {
                // Each coin takes the ground height under its own x, so a run follows slopes. With
                // x = 10, count = 3 and spacing = 2, the coins stand at x = 10, 12 and 14.
                float cx = x + k * spacing;
                level.coins.push_back({{cx, level.GroundY(cx) + height}, value});
            }
        } else {
            if (level.coins.size() + 1 > LevelParser::kMaxCoins) {
                r.Error(path, "more than " + std::to_string(LevelParser::kMaxCoins) + " coins in the level");
                return;
            }
            float y = float(r.Number(c, path, "y"));
            level.coins.push_back({{x, y}, value});
        }
    }
    // Runs after every entry is in, so it also finds overlaps between separate runs and single
    // coins. It is the stricter test on spacing too: 0.5 is an allowed field value, but on flat
    // ground it fails the 0.8 gap.
    CheckCoinGaps(r, level);
}

// The values already in level.background serve as fallbacks, so a file may override just one sky
// colour.
void ReadBackground(FieldReader& r, const nlohmann::json& j, LevelData& level) {
    const nlohmann::json* bg = r.Object(j, "", "background", true);
    if (!bg) return;
    auto& b = level.background;
    b.skyTop = r.Colour(*bg, "background", "skyTop", b.skyTop);
    b.skyBottom = r.Colour(*bg, "background", "skyBottom", b.skyBottom);
    const nlohmann::json* hills = r.Array(*bg, "background", "hills", true);
    if (!hills) return;
    for (size_t i = 0; i < hills->size(); ++i) {
        const nlohmann::json& h = (*hills)[i];
        std::string path = FieldReader::Index("background.hills", i);
        if (!h.is_object()) {
            r.Error(path, "not an object");
            continue;
        }
        HillLayerData d;
        d.color = r.Colour(h, path, "color");
        // Without a shade the layer uses its own colour, which is why color has to be read first.
        d.shade = r.Colour(h, path, "shade", d.color);
        d.speedDivider = float(r.Number(h, path, "speedDivider", 2.0, 1.0, 1000));
        d.y = float(r.Number(h, path, "y", 0.0, -200, 200));
        d.amplitude = float(r.Number(h, path, "amplitude", 4.0, 0, 100));
        d.waves = r.Integer(h, path, "waves", 3, 1, 50);
        // The layer's index is the default seed, so layers that leave it out still get different
        // seeds.
        d.seed = r.Integer(h, path, "seed", int(i));
        d.tileWidth = float(r.Number(h, path, "tileWidth", 120.0, 20, 2000));
        b.hills.push_back(d);
    }
}

}  // namespace

// Errors are appended and the list is never cleared, so a caller can gather the problems of
// several files in one list.
std::optional<LevelData> LevelParser::Read(const std::string& path, std::vector<std::string>& errors, int expectedLevel) {
    auto text = ContentFile::ReadText(path, errors);
    if (!text) return std::nullopt;
    return Parse(*text, path, errors, expectedLevel);
}

std::optional<LevelData> LevelParser::Parse(const std::string& text, const std::string& file,
                                            std::vector<std::string>& errors, int expectedLevel) {
    auto parsed = ContentFile::ParseJson(text, file, errors);
    if (!parsed) return std::nullopt;
    const nlohmann::json& j = *parsed;
    FieldReader r(file);
    LevelData level;
    level.file = file;

    // A file without "format" counts as format 1. A wrong format does not stop the reading, so the
    // other faults in the file can still be listed.
    int format = r.Integer(j, "", "format", 1);
    if (format != 1) r.Error("format", "unsupported format " + std::to_string(format) + " (this game reads 1)");
    // With an expected level of 7, a file that omits "level" becomes level 7 and one that says 8
    // is an error. With no expected level, whatever is in range is accepted and a missing number
    // becomes 0.
    level.level = r.Integer(j, "", "level", expectedLevel > 0 ? expectedLevel : 0, 0, 1000);
    if (expectedLevel > 0 && level.level != expectedLevel)
        r.Error("level", "is " + std::to_string(level.level) + ", the file is for level " + std::to_string(expectedLevel));
    // The default name contains the level number, so "level" must be read before it.
    level.name = r.String(j, "", "name", "Level " + std::to_string(level.level));
    level.timeLimit = float(r.Number(j, "", "timeLimit", 0.0, 0, 36000));

    ReadTerrain(r, j, level);
    // r.ok() covers everything read so far, so a fault in the format, level, name or time limit
    // also turns off the checks against the ground.
    bool terrainOk = r.ok() && level.terrain.size() >= 2;
    float minY = 0, maxX = 0, minX = 0;
    if (terrainOk) {
        minX = level.terrain.front().x;
        maxX = level.terrain.back().x;
        minY = std::min_element(level.terrain.begin(), level.terrain.end(),
                                [](auto& a, auto& b) { return a.y < b.y; })->y;
    }
    // By default the ground reaches 30 below its lowest point: a lowest y of -4 gives -34. If the
    // terrain failed, minY is still 0, but that level is discarded at the end anyway.
    level.terrainBottom = float(r.Number(j, "", "terrainBottom", minY - 30.0));
    if (terrainOk && level.terrainBottom >= minY) r.Error("terrainBottom", "not below the lowest ground point");

    level.start = r.Point(j, "", "start");
    level.finishX = float(r.Number(j, "", "finishX"));
    if (terrainOk) {
        // Both ends of the ground are excluded. The height test sits in the else branch so that
        // GroundY is asked only for an x within the ground line.
        if (level.start.x <= minX || level.start.x >= maxX) r.Error("start", "x outside the ground line");
        else if (level.start.y <= level.GroundY(level.start.x)) r.Error("start", "below the ground");
        if (level.finishX <= level.start.x) r.Error("finishX", "not after the start");
        else if (level.finishX >= maxX) r.Error("finishX", "beyond the end of the ground line");
    }

    // Both ends of a ramp must lie strictly inside the ground. On ground from 0 to 100, a ramp at
    // x = 90 with length 10 is refused because it touches the end.
    ForEachEntry(r, j, "ramps", kMaxRamps, [&](const nlohmann::json& e, const std::string& path) {
        RampData d;
        d.x = float(r.Number(e, path, "x"));
        d.length = float(r.Number(e, path, "length", std::nullopt, 0.2, 200));
        d.height = float(r.Number(e, path, "height", std::nullopt, 0.05, 50));
        if (terrainOk && (d.x <= minX || d.x + d.length >= maxX)) r.Error(path, "outside the ground line");
        level.ramps.push_back(d);
    });
    ForEachEntry(r, j, "bridges", kMaxBridges, [&](const nlohmann::json& e, const std::string& path) {
        BridgeData d;
        d.x = float(r.Number(e, path, "x"));
        d.length = float(r.Number(e, path, "length", std::nullopt, 2, 200));
        d.sag = float(r.Number(e, path, "sag", 0.0, 0, 10));
        // The quarter rule limits short bridges and the field range limits long ones: a length of
        // 20 allows a sag of 5, while beyond 40 the fixed maximum of 10 applies.
        if (d.sag > d.length / 4) r.Error(FieldReader::Join(path, "sag"), "more than a quarter of the length");
        if (terrainOk && (d.x <= minX || d.x + d.length >= maxX)) r.Error(path, "outside the ground line");
        level.bridges.push_back(d);
    });
    // Zones are not compared with the ground line, so they may reach below it or past its ends.
    ForEachEntry(r, j, "deathZones", kMaxDeathZones, [&](const nlohmann::json& e, const std::string& path) {
        DeathZoneData d;
        d.position = {float(r.Number(e, path, "x")), float(r.Number(e, path, "y"))};
        d.size = {float(r.Number(e, path, "width", std::nullopt, 0.05, 10000)),
                  float(r.Number(e, path, "height", std::nullopt, 0.05, 10000))};
        d.kind = r.String(e, path, "kind", "pit");
        if (d.kind != "pit" && d.kind != "water" && d.kind != "lava")
            r.Error(FieldReader::Join(path, "kind"), "\"" + d.kind + "\" is not pit, water or lava");
        level.deathZones.push_back(d);
    });
    if (terrainOk) ReadCoins(r, j, level);

    if (const nlohmann::json* cam = r.Object(j, "", "camera", true)) {
        auto& c = level.camera;
        c.size = float(r.Number(*cam, "camera", "size", c.size, 1, 500));
        c.minSize = float(r.Number(*cam, "camera", "minSize", c.minSize, 1, 500));
        c.maxSize = float(r.Number(*cam, "camera", "maxSize", c.maxSize, 1, 500));
        c.posZ = float(r.Number(*cam, "camera", "posZ", c.posZ));
        // Compares the final values, so a file that gives only minSize is still held against the
        // default maxSize.
        if (c.minSize > c.maxSize) r.Error("camera.minSize", "greater than maxSize");
    }
    ReadBackground(r, j, level);
    if (const nlohmann::json* art = r.Object(j, "", "art", true)) {
        auto& a = level.art;
        a.groundTop = r.Colour(*art, "art", "groundTop", a.groundTop);
        a.groundBottom = r.Colour(*art, "art", "groundBottom", a.groundBottom);
        a.surface = r.Colour(*art, "art", "surface", a.surface);
        a.surfaceWidth = float(r.Number(*art, "art", "surfaceWidth", a.surfaceWidth, 0, 10));
        a.ramp = r.Colour(*art, "art", "ramp", a.ramp);
        a.death = r.Colour(*art, "art", "death", a.death);
    }

    // Faults did not stop the reading above, so the level may be only partly filled here;
    // returning nothing keeps such a level from the caller.
    if (!r.ok()) {
        errors.insert(errors.end(), r.errors().begin(), r.errors().end());
        return std::nullopt;
    }
    return level;
}

}  // namespace content
