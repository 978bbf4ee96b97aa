// The game's command line: options, their checks and the usage text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool demo = false;           // headless demo race (scripts/play without a display)
    bool drive = false;          // drive the player's car at full motor speed (content check)
    bool autoplay = false;       // the autopilot drives the player's car
    bool checkContent = false;
    bool fullscreen = false;
    std::optional<long> frames;      // stop after this many frames
    std::optional<double> seconds;   // stop after this much game time
    std::optional<double> fixedDt;   // frame time of a headless run (seconds)
    std::optional<int> level;        // start this level directly
    std::optional<int> car;          // with this car
    std::string screenshot;          // PNG written at the end of the run (or at screenshotAt)
    std::optional<double> screenshotAt;  // game seconds at which to take the screenshot
    std::string script;              // scripted play
    std::string events;              // JSON-lines event log
    std::string dataDir;
    std::string publisher;           // publisher settings file
    int width = 1280, height = 720;
    bool sizeGiven = false;          // --size was given (else the remembered window size counts)
    std::string settings;            // settings file (--settings)
    std::optional<unsigned> seed;
    std::vector<std::string> simArgs;  // "ridgeline sim ...": the simulator's own arguments
    bool sim = false;
    std::vector<std::string> ghostArgs;  // "ridgeline ghost ...": the ghost file command's arguments
    bool ghost = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
