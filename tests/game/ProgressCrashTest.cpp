// A progress store and a ghost file survive the game being killed at any moment: a child
// process saves in a tight loop and is killed with SIGKILL; what the next start reads is one of
// the states that were saved, never a mix of two, nor the defaults.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "GameTestSupport.h"

using namespace game_test;

namespace {

constexpr const char* kChildDir = "RIDGELINE_CRASH_CHILD_DIR";
constexpr const char* kChildFd = "RIDGELINE_CRASH_CHILD_FD";

// Every field of state i follows from i, so a state made of two saves shows.
void ApplyState(GameController& gc, int i) {
    gc.totalMoney = 7 * i;
    gc.selectableLevels = 30;
    gc.currentLevel = 1 + i % 30;
    gc.ownedCars.assign(9, 1);
    gc.currentCar = 1 + i % 9;
    gc.done = i % 2 == 1;
    gc.unlockedUpgrades.values.assign(36, i % 4);
}

GhostMovementList GhostOf(int i) {
    auto samples = std::make_shared<GhostMovementItems>();
    for (int k = 0; k < i % 50 + 200; ++k)
        samples->push_back(std::make_shared<GhostMovementItem>(engine::Vec3(float(i + k), 1, 0), engine::Vec3(0, 0, 5),
                                                               0.25f));
    return GhostMovementList(float(i), samples);
}

}  // namespace

// Runs only as the child of the test below.
TEST(ProgressCrash, ChildSavesInABurst) {
    const char* dir = std::getenv(kChildDir);
    const char* fd = std::getenv(kChildFd);
    if (!dir || !fd) GTEST_SKIP() << "runs as the child of ProgressCrash.KilledMidSaveLeavesASavedState";
    Game game(dir);
    ASSERT_TRUE(game.BootToTitle());
    int ready = std::atoi(fd);
    for (int i = 1; i < 200000; ++i) {
        ApplyState(*game.gc(), i);
        game.gc()->SaveProgress();
        ASSERT_TRUE(GameController::Save("btcache0", GhostOf(i)));
        if (i == 1) {
            char c = 1;
            ASSERT_EQ(write(ready, &c, 1), 1);
            close(ready);
        }
    }
}

TEST(ProgressCrash, KilledMidSaveLeavesASavedState) {
    for (int delayMs : {0, 1, 2, 3, 5, 8, 11, 15, 19, 23, 31, 47}) {
        SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after the first save");
        TempDir dir;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            setenv(kChildDir, dir.path.c_str(), 1);
            setenv(kChildFd, std::to_string(fds[1]).c_str(), 1);
            execl("/proc/self/exe", "test_game", "--gtest_filter=ProgressCrash.ChildSavesInABurst", nullptr);
            _exit(127);
        }
        close(fds[1]);
        char c = 0;
        ASSERT_EQ(read(fds[0], &c, 1), 1) << "the child never saved";
        close(fds[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        Game game(dir.path);
        ASSERT_TRUE(game.BootToTitle());
        const GameController& gc = *game.gc();
        const int i = gc.totalMoney / 7;
        ASSERT_GE(i, 1) << "the saved progress was lost";
        EXPECT_EQ(gc.totalMoney, 7 * i);
        EXPECT_EQ(gc.currentLevel, 1 + i % 30);
        EXPECT_EQ(gc.currentCar, 1 + i % 9);
        EXPECT_EQ(gc.done, i % 2 == 1);
        EXPECT_EQ(gc.ownedCars, std::vector<std::int32_t>(9, 1));
        EXPECT_EQ(gc.unlockedUpgrades.values, std::vector<std::int32_t>(36, i % 4));

        auto ghost = gc.listMovementTime[0];
        ASSERT_TRUE(ghost) << "the ghost file was lost";
        const int g = int(ghost->best);
        ASSERT_GE(g, 1);
        ASSERT_EQ(ghost->count(), size_t(g % 50 + 200));
        for (size_t k = 0; k < ghost->count(); ++k) EXPECT_EQ((*ghost->list)[k]->position.x, float(g + int(k)));
    }
}
