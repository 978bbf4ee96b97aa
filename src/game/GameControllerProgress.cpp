/*
 * Moves the player's progress between the controller's fields and the key-value store.
 * SaveProgress writes all its keys and then commits them with one Save call. LoadProgress first
 * restores those keys through LoadStoredProgress, which repairs them, and then reads the ghost
 * recordings, which have keys of their own per level. Without a storage module, saving does
 * nothing and the stored fields keep their current values.
 */
#include "game/GameController.h"

#include <algorithm>

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/platform/OsServices.h"
#include "engine/storage/StorageModule.h"
#include "publisher/Kesh_Controller.h"
#include "state/GameEvents.h"

using engine::Log;

// ---------------------------------------------------------------- progress

void GameController::SaveProgress() {
    auto* storage = engine::StorageModule::Current();
    if (!storage) return;
    engine::KeyValueStore& store = storage->store();
    store.SetInt("currentLevel", currentLevel);
    store.SetInt("selectableLevels", selectableLevels);
    store.SetInt("currentCar", currentCar);
    store.SetBool("done", done);
    store.SetInt("totalMoney", totalMoney);
    if (auto bytes = Kesh::Kesh_Controller::ConvertToByteArray(ownedCars)) store.SetBytes("ownedCars", *bytes);
    // The grid is encoded again only after it has changed, because saving happens on every screen
    // change. encodedUpgrades_ is the copy that upgradeBytes_ was made from, so the two must be
    // updated together.
    if (!upgradeBytes_ || !(encodedUpgrades_ == unlockedUpgrades)) {
        upgradeBytes_ = Kesh::Kesh_Controller::ConvertToByteArray2(unlockedUpgrades);
        encodedUpgrades_ = unlockedUpgrades;
    }
    if (upgradeBytes_) store.SetBytes("unlockedUpgrades", *upgradeBytes_);
    const bool saved = store.Save();
    engine::EventLog::Emit(events::Save, {{"ok", saved}});
    // The player is told once; without the flag the notice would come back at every screen change
    // while saving fails.
    if (!saved && !toldSavesFail_) {
        toldSavesFail_ = true;
        Log::Warning("progress cannot be saved in ", store.File().string(), ": the game goes on without keeping it");
        const std::string text = "Progress cannot be saved: this session will not be kept";
        if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->ShowToast(text);
        else if (auto* os = engine::OsServices::Current()) os->ShowToast(text);
    }
}

void GameController::LoadProgress() {
    LoadStoredProgress();
    // Key numbers start at 0, so level 1 is stored under btcache0. A recording that does not load
    // leaves its table entry as it was.
    for (int i = 0; i < totalLevels; ++i)
        if (auto g = Load<GhostMovementList>("btcache" + std::to_string(i))) listMovementTime[size_t(i)] = g;
    for (int i = 0; i < totalLevels; ++i)
        if (auto g = Load<GhostMovementList>("bscache" + std::to_string(i))) listMovementScore[size_t(i)] = g;
}

// Reads the saved keys. Values the game never writes (out of range, malformed) are put back
// into range one by one, so a damaged key costs only itself and every table lookup stays valid.
void GameController::LoadStoredProgress() {
    auto* storage = engine::StorageModule::Current();
    if (!storage) return;
    const engine::KeyValueStore& store = storage->store();
    if (store.HasKey("currentLevel")) currentLevel = store.GetInt("currentLevel", currentLevel);
    if (store.HasKey("selectableLevels")) selectableLevels = store.GetInt("selectableLevels", selectableLevels);
    if (store.HasKey("currentCar")) currentCar = store.GetInt("currentCar", currentCar);
    if (store.HasKey("done")) done = store.GetBool("done", done);
    if (store.HasKey("totalMoney")) totalMoney = store.GetInt("totalMoney", totalMoney);

    if (store.HasKey("ownedCars")) {
        auto bytes = store.GetBytes("ownedCars");
        if (bytes && bytes->size() % 4 != 0)
            Log::Debug("saved ownedCars has ", bytes->size(), " bytes; the partial entry at the end is dropped");
        auto a = Kesh::Kesh_Controller::ConvertToArray(bytes);
        if (a) {
            // The loop runs over the garage, not the saved array, so surplus saved entries are
            // ignored. Cars missing from a shorter array count as not owned, except the first.
            for (size_t i = 0; i < ownedCars.size(); ++i) {
                if (i < a->size()) {
                    std::int32_t v = (*a)[i];
                    if (v != 0 && v != 1) Log::Debug("saved ownedCars[", i, "] = ", v, " is neither 0 nor 1: not owned");
                    ownedCars[i] = v == 1 ? 1 : 0;
                } else {
                    ownedCars[i] = i == 0 ? 1 : 0;
                }
            }
        }
    }
    if (store.HasKey("unlockedUpgrades")) {
        auto grid = Kesh::Kesh_Controller::ConvertToArray2(store.GetBytes("unlockedUpgrades"));
        if (!grid) {
            Log::Debug("saved unlockedUpgrades is not an integer grid; no upgrades are kept");
        } else {
            if (grid->rows != unlockedUpgrades.rows || grid->cols != unlockedUpgrades.cols)
                Log::Debug("saved unlockedUpgrades is ", grid->rows, " x ", grid->cols, "; the part inside ",
                           unlockedUpgrades.rows, " x ", unlockedUpgrades.cols, " is kept");
            for (int r = 0; r < std::min(grid->rows, unlockedUpgrades.rows); ++r)
                for (int c = 0; c < std::min(grid->cols, unlockedUpgrades.cols); ++c) {
                    // The two grids may differ in width, so each index uses its own column count.
                    // With 3 saved columns and 4 current ones, cell [1, 2] is read at 1 * 3 + 2 =
                    // 5 and written at 1 * 4 + 2 = 6.
                    std::int32_t v = grid->values[size_t(r * grid->cols + c)];
                    // An upgrade can have at most as many steps as moneyUnlockUpgrade has columns.
                    std::int32_t kept = std::clamp<std::int32_t>(v, 0, moneyUnlockUpgrade.cols);
                    if (kept != v) Log::Debug("saved upgrade [", r, ", ", c, "] = ", v, " is out of range: ", kept);
                    unlockedUpgrades.values[size_t(r * unlockedUpgrades.cols + c)] = kept;
                }
        }
    }

    // Level numbers name scenes and index the ghost tables.
    int sl = std::clamp(selectableLevels, 1, totalLevels);
    if (sl != selectableLevels) Log::Debug("saved selectableLevels ", selectableLevels, " is out of range: ", sl);
    selectableLevels = sl;
    int cl = std::clamp(currentLevel, 1, selectableLevels);
    if (cl != currentLevel) Log::Debug("saved currentLevel ", currentLevel, " is out of range: ", cl);
    currentLevel = cl;
    ownedCars[0] = 1;  // the first car is free and always in the garage
    // The range tests come first and guard the array index. Car 1 was marked as owned just above,
    // so falling back to it gives a car the player has.
    if (currentCar < 1 || currentCar > totalCars || ownedCars[size_t(currentCar - 1)] != 1) {
        Log::Debug("saved currentCar ", currentCar, " is not an owned car: car 1 is driven");
        currentCar = 1;
    }
    if (totalMoney < 0) {
        Log::Debug("saved totalMoney ", totalMoney, " is negative: 0");
        totalMoney = 0;
    }
}
