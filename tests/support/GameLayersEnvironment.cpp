// Every test program of the game starts as the game does: with the game's layers registered
// before any test makes a physics world (the engine's own tests register theirs or none).
#include <gtest/gtest.h>

#include "state/GameLayers.h"

namespace {

class GameLayersEnvironment : public ::testing::Environment {
public:
    void SetUp() override { game::RegisterLayers(); }
};

[[maybe_unused]] ::testing::Environment* const kGameLayers =
    ::testing::AddGlobalTestEnvironment(new GameLayersEnvironment);

}  // namespace
