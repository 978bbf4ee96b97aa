/*
 * Checks which menu objects are hidden on a phone and which stay. Each component goes onto a fresh
 * object in the title scene, and the active flags are read before and after one frame because the
 * components do not all act at the same moment. At the end the logo's click handler is called and
 * the link it opens is read from the captured events.
 */
#include <gtest/gtest.h>

#include "PublisherTestSupport.h"
#include "engine/core/Scene.h"
#include "publisher/HideOnMobile.h"
#include "publisher/HideOnWeb.h"
#include "publisher/Kesh_ExitButton.h"
#include "publisher/Kesh_LogoButton.h"
#include "publisher/Kesh_MediaButtons.h"

using namespace publisher_test;

TEST(PhoneFurniture, WhatPhonesHideAndWhatTheyKeep) {
    testsupport::TempDir dir;
    PublisherGame game(dir, "");
    ASSERT_TRUE(game.BootToTitle());
    engine::Scene* scene = game.app().scenes().activeScene();
    ASSERT_TRUE(scene);
    auto make = [&](const char* name) { return scene->CreateObject(name); };
    engine::GameObject* media = make("Media");
    media->AddComponent<Kesh::Kesh_MediaButtons>();
    engine::GameObject* exit = make("Exit");
    exit->AddComponent<Kesh::Kesh_ExitButton>();
    engine::GameObject* mobile = make("Mobile");
    mobile->AddComponent<Kesh::HideOnMobile>();
    engine::GameObject* web = make("Web");
    web->AddComponent<Kesh::HideOnWeb>();
    engine::GameObject* logo = make("Logo");
    auto& hidden = logo->AddComponent<Kesh::Kesh_LogoButton>();
    engine::GameObject* kept = make("KeptLogo");
    auto& shown = kept->AddComponent<Kesh::Kesh_LogoButton>();
    // Has to be set before the first frame, when the logo acts on it.
    shown.hideOnMobile = false;
    // The three hide when created; the logo on its first frame.
    EXPECT_FALSE(media->activeSelf());
    EXPECT_FALSE(exit->activeSelf());
    EXPECT_FALSE(mobile->activeSelf());
    EXPECT_TRUE(logo->activeSelf());
    game.Step();
    EXPECT_FALSE(logo->activeSelf());
    EXPECT_TRUE(kept->activeSelf());
    EXPECT_TRUE(web->activeSelf());

    // Hiding only deactivates the object, so the reference stays valid and the handler can still
    // be called directly.
    hidden.OnClickButton();
    auto link = game.FirstEvent("link");
    ASSERT_TRUE(link);
    EXPECT_EQ((*link)["url"], "market://search?q=pub:DunmarchGames");
}
