// What went wrong while building a scene or template from content: errors stop it from loading,
// warnings (a behaviour the game has not registered yet) do not.
#pragma once

#include <string>
#include <vector>

namespace content {

struct BuildReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // Unknown behaviour types count as errors (the content check once the game registers them).
    bool requireKnownBehaviours = false;

    bool ok() const { return errors.empty(); }
};

}  // namespace content
