// The application's persistent storage: its data folder and the key-value store kept in it,
// reachable by behaviours through the current application.
#pragma once

#include <memory>

#include "engine/core/EngineModule.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {

class StorageModule : public EngineModule {
public:
    // Opens (or creates) "progress.db" in the folder, as durable as the folder is; never fails
    // (see KeyValueStore::Open).
    explicit StorageModule(DataFolder folder);
    ~StorageModule() override;

    const DataFolder& folder() const { return folder_; }
    KeyValueStore& store() { return *store_; }

    static StorageModule* Current();

private:
    DataFolder folder_;
    std::unique_ptr<KeyValueStore> store_;
};

}  // namespace engine
