#include "state/GameState.h"

namespace {
thread_local GameState* current = nullptr;
}

GameState::~GameState() {
    if (current == this) current = nullptr;
}

GameState* GameState::Current() { return current; }

void GameState::SetCurrent(GameState* state) { current = state; }

int GameState::getLevelScore() {
    if (playerPlace > 3 || playerPlace <= 0 || death) return 0;
    return (levelScoreGain * lastCurrentLevel + levelScoreGain) / (2 * playerPlace - 1);
}

bool GameState::isLevelCompleted(int level) const {
    return selectableLevels > level || (level == totalLevels && done);
}
