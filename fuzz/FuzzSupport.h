// Shared set-up of the fuzz targets: one quiet application per process with the game's
// behaviour types registered, physics and a small software-rendered frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "game/GameSetup.h"

namespace fuzzing {

inline engine::Application& World() {
    static engine::Application* app = [] {
        engine::Log::SetStderr(false);
        auto* a = new engine::Application();
        game::RegisterGame(*a);  // first: the world starts with the game's layers
        a->AddModule<engine::PhysicsWorld>();
        a->AddModule<engine::RenderModule>(engine::RenderSettings::Headless(160, 90));
        return a;
    }();
    return *app;
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzing
