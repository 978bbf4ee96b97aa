// The booted game on its title screen, with the menu objects the tests press and read.
#pragma once

#include "game/GameTestSupport.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIModule.h"
#include "state/ScreenNames.h"

namespace menu_test {

using namespace game_test;

class MenuGame : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.path);
        ASSERT_TRUE(game->BootToTitle());
    }
    GameController& gc() { return *game->gc(); }
    engine::EventSystem& events() { return game->host->ui()->events(); }
    // A tap on the object of that name that is on screen; false when it is not there.
    bool Click(const std::string& name) {
        bool ok = events().Click(name);
        game->Step();
        return ok;
    }
    void Open(const char* screenName) {
        gc().ShowScreen(screenName, true);
        game->Step();
    }
    engine::GameObject* Find(const char* screenName, const std::string& path) {
        engine::GameObject* s = game->Screen(screenName);
        return s ? s->FindDeep(path) : nullptr;
    }
    template <class T>
    T* On(const char* screenName, const std::string& path) {
        engine::GameObject* o = Find(screenName, path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    size_t TempAudios() {
        size_t n = 0;
        for (auto& s : game->app().scenes().loadedScenes())
            for (auto& r : s->roots()) n += r->name == "TempAudio" && r->live();
        return n;
    }

    TempDir dir;
    std::unique_ptr<Game> game;
};

}  // namespace menu_test
