/*
 * Tracks the current game and answers what a run pays and which levels count as completed.
 */
#include "state/GameState.h"

GameState::~GameState() {
    // Destroying a state that is not current leaves the current one in place.
    if (current_ == this) current_ = nullptr;
}

void GameState::SetCurrent(GameState* state) { current_ = state; }

int GameState::getLevelScore() {
    if (playerPlace > 3 || playerPlace <= 0 || death) return 0;
    return (levelScoreGain * lastCurrentLevel + levelScoreGain) / (2 * playerPlace - 1);
}

bool GameState::isLevelCompleted(int level) const {
    return selectableLevels > level || (level == totalLevels && done);
}
