/*
 * Opens the key-value store in the data folder on construction, and looks the module up through
 * the current application.
 */
#include "engine/storage/StorageModule.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

StorageModule::StorageModule(DataFolder folder) : folder_(std::move(folder)) {
    // Not fatal: the store is opened either way.
    if (!folder_.EnsureExists()) Log::Warning("data folder ", folder_.Path().string(), " cannot be created");
    store_ = KeyValueStore::Open(folder_.Path() / "progress.db", folder_.durability());
}

StorageModule::~StorageModule() = default;

StorageModule* StorageModule::Current() {
    Application* app = Application::Current();
    return app ? app->GetModule<StorageModule>() : nullptr;
}

}  // namespace engine
