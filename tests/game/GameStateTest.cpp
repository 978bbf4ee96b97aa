// The game state's rules: the level bonus, the completed-level rule, the run queries, and the
// one instance that survives every scene change.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "audio/SoundManagerKesh.h"
#include "publisher/Kesh_Controller.h"

using namespace game_test;

// Checks the rules of the game state at two depths. The bonus and completed-level tables use a
// bare GameController with no game booted: they set the fields the rule reads, call it and
// compare. The last test boots the whole game, loads the main scene a second time and checks that
// the first controller, sound manager and publisher objects are still the ones in use.
struct BonusCase {
    int level, place;
    bool death;
    int bonus;
};

TEST(LevelBonus, FollowsLevelAndPlace) {
    // First place gives (level + 1) * 500, second a third of that and third a fifth, rounded down:
    // level 30 gives 15500, 5166 and 3100. A death or a place outside 1 to 3 gives 0.
    const BonusCase cases[] = {
        {1, 1, false, 1000}, {1, 2, false, 333},  {1, 3, false, 200},  {30, 1, false, 15500},
        {30, 2, false, 5166}, {30, 3, false, 3100}, {7, 0, false, 0},    {7, 4, false, 0},
        {7, 6, false, 0},     {7, 1, true, 0},      {12, -1, false, 0},
    };
    for (const BonusCase& c : cases) {
        GameController gc;
        gc.lastCurrentLevel = c.level;
        gc.playerPlace = c.place;
        gc.death = c.death;
        EXPECT_EQ(gc.getLevelScore(), c.bonus) << "level " << c.level << " place " << c.place << " death " << c.death;
    }
}

TEST(CompletedLevel, NeedsTheNextLevelUnlockedOrTheLastWon) {
    struct Case {
        int selectable;
        bool done;
        int level;
        bool completed;
    };
    // A level counts as completed once a higher one is selectable: with 2 selectable, level 1 is
    // done and level 2 is not. Level 30 has no next level, so the done flag decides for it and
    // changes nothing for level 5.
    const Case cases[] = {
        {1, false, 1, false}, {2, false, 1, true},   {2, false, 2, false}, {30, false, 29, true},
        {30, false, 30, false}, {30, true, 30, true}, {5, true, 5, false},  {5, true, 30, true},
    };
    for (const Case& c : cases) {
        GameController gc;
        gc.selectableLevels = c.selectable;
        gc.done = c.done;
        EXPECT_EQ(gc.isLevelCompleted(c.level), c.completed)
            << "selectable " << c.selectable << " done " << c.done << " level " << c.level;
    }
}

TEST(GameState, ASecondInstanceRemovesItselfAndTheFirstKeepsItsState) {
    TempDir dir;
    Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    GameController* first = game.gc();
    first->totalMoney = 4321;
    first->currentLevel = 1;
    // Raw pointers are kept to compare identity later; equal values alone would not show that the
    // same object survived.
    SoundManagerKesh* sound = SoundManagerKesh::instance.get();
    Kesh::Kesh_Controller* publisher = Kesh::Kesh_Controller::instance.get();
    ASSERT_TRUE(sound);
    // The main scene loaded once more, as a level load would if it named it.
    ASSERT_TRUE(game.app().scenes().LoadScene("MainMenuMobile", engine::LoadSceneMode::Additive));
    game.Step(2);
    EXPECT_EQ(game.gc(), first);
    EXPECT_EQ(game.gc()->totalMoney, 4321);
    int controllers = 0, managers = 0;
    for (auto& scene : game.app().scenes().loadedScenes())
        for (auto& root : scene->roots())
            if (root->GetComponent<GameController>()) ++controllers;
    // Objects that survive scene changes live in a scene of their own, which is not among the
    // loaded ones, so both places are searched for a leftover duplicate.
    for (auto& root : game.app().scenes().persistentScene().roots()) {
        if (root->GetComponent<GameController>()) ++controllers;
        if (root->GetComponent<SoundManagerKesh>()) ++managers;
    }
    EXPECT_EQ(controllers, 1);
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(SoundManagerKesh::instance.get(), sound);
    EXPECT_EQ(Kesh::Kesh_Controller::instance.get(), publisher);
    EXPECT_TRUE(game.Shown("TitleScreen"));
}
