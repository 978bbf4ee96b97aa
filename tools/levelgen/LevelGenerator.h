// Makes the level files from a few numbers per level: a ground line of rounded straight stretches
// with kinds of ground laid along it (rolling hills, steep climbs, bumps, steps, crests that throw
// the car, kickers, ramps over pits, long jumps, rough stretches, bridges over wide pits), coin runs, the theme's colours
// and an optional time limit. The same level number always gives the same file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/GameRules.h"

namespace levelgen {

// The kinds of ground a level is made of, besides the plain hills between them.
enum class Ground { Rolling, Climb, Bumps, Kicker, Crest, Steps, Pit, Rough, LongJump, Bridge, Count };
constexpr int kGroundKinds = int(Ground::Count);
const char* GroundName(Ground kind);

struct LevelParams {
    int level = 1;
    double length = 400;         // start marker to finish line, m
    double amplitude = 3;        // plain hills stay within this height above or below the start, m
    double maxSlope = 12;        // steepest plain stretch, degrees
    double segmentMin = 30;      // length of one plain stretch between bends, m
    double segmentMax = 70;
    double topSpeed = 20;        // fastest car expected here, m/s: sets the crest radii
    double coinEvery = 60;       // mean distance between coin runs, m
    double timeLimit = 0;        // seconds; 0: none
    int theme = 0;               // colour scheme and mix of ground, 0..5

    // How often each kind of ground comes up (0: not on this level) and how many pieces of it.
    std::array<double, kGroundKinds> weight{};
    int pieces = 2;
    double plainMin = 25, plainMax = 60;  // plain hills between two pieces, m

    double rollHeight = 1.2;     // rolling hills: crest above hollow / 2, m
    double rollLength = 40;      // one wave, m
    double climbAngle = 14;      // steep climbs, degrees (sustained climbs stay at most 33)
    double climbHeight = 5;      // m
    double bumpHeight = 0.3;     // m
    double stepHeight = 0.6;     // each step of a flight of steps, m
    double crestAngle = 12;      // the climb into a throwing crest, degrees
    double crestHeight = 4;      // m
    double roughHeight = 0.15;   // rough ground: the bumps' half height, m
    double roughLength = 30;     // m
    double gap = 4;              // pit width, m
    double longGap = 9;          // long jump width, m
    double bridgeGap = 14;       // the pit a bridge spans, m
    double rampAngle = 14;       // pit ramps, degrees
    double lip = 2;              // ramp lip above its foot (pit jumps), m
    double runUp = 60;           // flat ground before a pit's ramp, m
};

// One piece of ground as laid out: its kind, where it starts and ends, and its size (the climb's
// angle in degrees, a pit's width, a bump's or step's height in m).
struct Piece {
    Ground kind;
    double x0, x1;
    double size;
};

struct GeneratedLevel {
    nlohmann::ordered_json file;
    std::vector<Piece> pieces;
};

class LevelGenerator {
public:
    static constexpr int kLevels = rules::kLevels;

    static LevelParams ParamsFor(int level);
    static GeneratedLevel Build(const LevelParams& params);
    static nlohmann::ordered_json Generate(const LevelParams& params) { return Build(params).file; }
    // The first level each kind of ground comes up on.
    static int FirstLevel(Ground kind);
};

}  // namespace levelgen
