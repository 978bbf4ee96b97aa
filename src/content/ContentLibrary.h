// The game's content: registers the 30 level scenes ("Level1".."Level30") and the 18 car
// templates ("Car1".."Car9", "CarGhost1".."CarGhost9") with an application, each built from its
// file when the engine loads it, and checks every content file for the content check.
#pragma once

#include <string>
#include <vector>

#include "content/BuildReport.h"

namespace engine {
class Application;
class Scene;
}

namespace content {

class ContentLibrary {
public:
    // root: the folder holding levels/ and cars/.
    explicit ContentLibrary(std::string root = DefaultRoot());
    // $RIDGELINE_CONTENT if set, else the installed content beside the binary
    // (<prefix>/share/ridgeline/content), else ./content when it has levels, else the source
    // tree's (a run from the build folder).
    static std::string DefaultRoot();

    const std::string& root() const { return root_; }
    std::string LevelPath(int level) const;
    std::string CarPath(int model) const;

    // Builders only: the files are read when a scene or template is loaded, so an edited file
    // is picked up by the next load. A faulty file logs its errors and fails that one load.
    void Register(engine::Application& app) const;

    // Reads and builds every level and car (into throwaway objects) and returns all errors,
    // each naming the file and field. requireKnownBehaviours: a behaviour type the game has
    // not registered is an error rather than a warning.
    std::vector<std::string> ValidateAll(bool requireKnownBehaviours) const;

    // Seconds, 0 for no limit (also when the level cannot be read).
    float TimeLimit(int level) const;

    // One scene or template, for the registered builders and the check.
    bool BuildLevel(int level, engine::Scene& scene, BuildReport& report) const;

private:
    std::string root_;
};

}  // namespace content
