// Makes the level files from a few numbers per level: a hilly ground line with rounded bends,
// jumps (kickers, or ramps over pits), coin runs, background colours and an optional time limit.
// The same level number always gives the same file.
#pragma once

#include <nlohmann/json.hpp>

#include "state/GameRules.h"

namespace levelgen {

struct LevelParams {
    int level = 1;
    double length = 400;         // start marker to finish line, m
    double amplitude = 3;        // hills stay within this height above or below the start, m
    double maxSlope = 12;        // steepest straight climb or descent, degrees (at most 35)
    double segmentMin = 30;      // length of one straight stretch between bends, m
    double segmentMax = 70;
    int jumps = 1;               // wanted; fewer when the level is too short for them
    bool pits = false;           // jumps go over pits; otherwise small kickers on flat ground
    double gap = 0;              // pit width, m
    double rampAngle = 12;       // degrees
    double lip = 2;              // ramp lip above its foot (pit jumps), m
    double runUp = 60;           // flat ground before a pit's ramp, m
    double topSpeed = 20;        // fastest car expected here, m/s: sets the crest radii
    double coinEvery = 60;       // mean distance between coin runs, m
    double timeLimit = 0;        // seconds; 0: none
    int theme = 0;               // colour scheme, 0..5
};

class LevelGenerator {
public:
    static constexpr int kLevels = rules::kLevels;

    static LevelParams ParamsFor(int level);
    static nlohmann::ordered_json Generate(const LevelParams& params);
};

}  // namespace levelgen
