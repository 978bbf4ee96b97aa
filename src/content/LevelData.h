// A level as read from its file (content/levels/LevelN.json), checked and with defaults filled
// in: what LevelLoader turns into the objects of the scene "Level"+N.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace content {

struct RampData {
    float x = 0;       // foot of the ramp, on the ground line, m
    float length = 0;  // horizontal length from foot to lip, m
    float height = 0;  // lip above the foot, m
};

// A plank bridge over a pit: its deck joins the ground line at x and at x + length and hangs
// `sag` lower in the middle.
struct BridgeData {
    float x = 0;       // m
    float length = 0;  // m
    float sag = 0;     // m

    // The deck's height at u metres from its start, relative to the ground at its start.
    float DeckY(float u, float endRise) const;
};

struct DeathZoneData {
    engine::Vec2 position;  // lower-left corner, m
    engine::Vec2 size;      // m
    std::string kind = "pit";  // "pit" (not drawn), "water" or "lava" (drawn)
};

struct CoinData {
    engine::Vec2 position;
    int value = 5;
};

struct HillLayerData {
    engine::Color color;
    engine::Color shade;        // colour at the bottom of the layer
    float speedDivider = 2;
    float y = 0;                // ridge line's mean height relative to the camera centre, m
    float amplitude = 4;        // ridge height variation, m
    int waves = 3;              // ridges per tile
    int seed = 0;               // varies the ridge shape between layers and levels
    float tileWidth = 120;      // m; two tiles side by side must cover the widest view
};

struct LevelData {
    std::string file;
    int level = 0;
    std::string name;
    float timeLimit = 0;        // seconds; 0: no limit
    engine::Vec2 start;         // the car's origin at the start
    float finishX = 0;
    std::vector<engine::Vec2> terrain;
    float terrainBottom = 0;    // ground fill goes down to here
    std::vector<RampData> ramps;
    std::vector<BridgeData> bridges;
    std::vector<DeathZoneData> deathZones;
    std::vector<CoinData> coins;  // runs already laid out along the ground

    struct Camera {
        float size = 12;        // initial orthographic half-height, m
        float minSize = 10;
        float maxSize = 25;
        float posZ = -100;
    } camera;

    struct Background {
        engine::Color skyTop = engine::Color::Hex(0x4f9fe0);
        engine::Color skyBottom = engine::Color::Hex(0xcdebfa);
        std::vector<HillLayerData> hills;
    } background;

    struct Art {
        engine::Color groundTop = engine::Color::Hex(0x7a5531);
        engine::Color groundBottom = engine::Color::Hex(0x3e2a17);
        engine::Color surface = engine::Color::Hex(0x5cb83c);
        float surfaceWidth = 0.45f;
        engine::Color ramp = engine::Color::Hex(0xb07a45);
        engine::Color death = engine::Color::Hex(0x3d7fd6);
    } art;

    // Height of the ground line at x (clamped to its ends).
    float GroundY(float x) const;
};

}  // namespace content
