/*
 * Drives the big panel and the small strip of the title screen without a feed service. The tests
 * put hand-made lists into the Kesh_Controller statics that both widgets read, then step frames
 * and call the click handlers directly. What a widget shows is read back from object names, active
 * flags and the panel's offset, and what it opens from the captured link events. The big widget
 * takes up a new list only when it is activated again, so most of its tests call Reactivate()
 * after setting one.
 */
#include <gtest/gtest.h>

#include "PublisherTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "publisher/Kesh_BigAd.h"
#include "publisher/Kesh_SmallAds.h"

using namespace publisher_test;
using Kesh::Kesh_Controller;
using Kesh::ObjectsWWW;

namespace {

// A list whose entries have pictures where `present` says, links "https://promo/<index>".
std::shared_ptr<ObjectsWWW> List(float delay, std::vector<bool> present) {
    auto l = std::make_shared<ObjectsWWW>();
    l->delay = delay;
    // Links and sprites grow together, so one index names both. An empty texture stands for a
    // picture that did not arrive, and the widths differ by entry: entry 2 is 18 x 16.
    for (std::size_t i = 0; i < present.size(); ++i) {
        l->links.push_back("https://promo/" + std::to_string(i));
        l->sprites.push_back(present[i] ? engine::Texture::Solid(16 + int(i), 16, engine::Color::White()) : engine::Texture());
    }
    return l;
}

class Widgets : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so the tests can use the pointers
    // unchecked.
    void SetUp() override {
        game = std::make_unique<PublisherGame>(dir, "");
        ASSERT_TRUE(game->BootToTitle());
        title = game->Screen("TitleScreen");
        big = title->FindDeep("BigAd")->GetComponent<Kesh::Kesh_BigAd>();
        small = title->FindDeep("SmallAds")->GetComponent<Kesh::Kesh_SmallAds>();
        panel = title->FindDeep("BigAdPanel");
    }
    // A frame passes while the screen is off, so that switching it on counts as a new activation,
    // and another lets the widgets respond to it.
    void Reactivate() {
        title->SetActive(false);
        game->Step();
        title->SetActive(true);
        game->Step();
    }
    // 0 is the open position; closed is panelWidth, which is negative.
    float PanelOffset() { return panel->GetComponent<engine::RectTransform>()->offsetMin().x; }
    // The widget names its image object after the index of the promotion it shows.
    std::string BigName() { return big->image->gameObject().name; }
    std::vector<std::string> Links() {
        std::vector<std::string> out;
        for (auto& e : game->EventsNamed("link")) out.push_back(e["url"]);
        return out;
    }

    // Declared before the game so that it is destroyed after it: the folder outlives the game that
    // uses it.
    testsupport::TempDir dir;
    std::unique_ptr<PublisherGame> game;
    engine::GameObject* title = nullptr;
    engine::GameObject* panel = nullptr;
    Kesh::Kesh_BigAd* big = nullptr;
    Kesh::Kesh_SmallAds* small = nullptr;
};

}  // namespace

TEST_F(Widgets, TheBigPanelWaitsForItsNextActivation) {
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(title->FindDeep("Slot0")->activeSelf());
    // The picture arrives while the widget is in its first activation: it does not follow yet.
    Kesh_Controller::adsImageBigMobile = List(0, {true, true});
    // The list was set by hand, so the change has to be announced by hand too.
    Kesh_Controller::OnAdsBigMobileChange.Invoke();
    game->Step();
    EXPECT_FALSE(panel->activeSelf());
    Reactivate();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(BigName(), "0");
    // Shown closed: one width to the left of its place.
    EXPECT_FLOAT_EQ(PanelOffset(), big->panelWidth);
    EXPECT_LT(big->panelWidth, 0);
    EXPECT_TRUE(game->FirstEvent("promo_shown", "widget", "big"));

    big->OnClickButton(&big->image->gameObject());
    // A name that is not an index opens nothing, so only the first click leaves a link.
    engine::GameObject named("nonsense");
    big->OnClickButton(&named);
    EXPECT_EQ(Links(), std::vector<std::string>{"https://promo/0"});
}

TEST_F(Widgets, ATimedBigListChangesThePictureOnlyWhenOpened) {
    Kesh_Controller::adsImageBigMobile = List(2, {true, true, true});
    Reactivate();
    ASSERT_TRUE(panel->activeSelf());
    std::string shown = BigName();
    game->StepSeconds(5);  // the list moves on twice; the closed panel keeps its picture
    // Two moves in a list of three cannot end where they began: from 0 they lead to 2. With two
    // entries the list would be back at its start and this check would fail.
    EXPECT_NE(Kesh_Controller::adsImageBigMobile->current, std::stoi(shown));
    EXPECT_EQ(BigName(), shown);
    big->OnClickOpenCloseButton(true);
    EXPECT_EQ(BigName(), std::to_string(Kesh_Controller::adsImageBigMobile->current));
    EXPECT_TRUE(big->buttonClose->activeSelf());
    EXPECT_FALSE(big->buttonOpen->activeSelf());
    EXPECT_TRUE(big->background->activeSelf());
    game->StepSeconds(2);
    EXPECT_FLOAT_EQ(PanelOffset(), 0);
}

TEST_F(Widgets, AnUntimedBigListMovesOnWithEachClosing) {
    Kesh_Controller::adsImageBigMobile = List(0, {true, false, true});
    Reactivate();
    big->OnClickOpenCloseButton(true);
    big->OnClickOpenCloseButton(false);  // passes over entry 1, which has no picture
    EXPECT_EQ(Kesh_Controller::adsImageBigMobile->current, 2);
    big->OnClickOpenCloseButton(true);
    EXPECT_EQ(BigName(), "2");
    big->OnClickOpenCloseButton(false);
    // From entry 2, the last, closing wraps round to the start.
    EXPECT_EQ(Kesh_Controller::adsImageBigMobile->current, 0);

    // With a single entry, the search for the next picture comes back to the same one and has to
    // end there.
    Kesh_Controller::adsImageBigMobile = List(0, {true});
    big->OnClickOpenCloseButton(false);
    EXPECT_EQ(Kesh_Controller::adsImageBigMobile->current, 0);
}

TEST_F(Widgets, ClosingMidSlideStartsFromTheOpenPosition) {
    Kesh_Controller::adsImageBigMobile = List(0, {true});
    Reactivate();
    big->OnClickOpenCloseButton(true);
    EXPECT_FLOAT_EQ(PanelOffset(), big->panelWidth);  // the first step does not move it
    // Half a second is only part of the slide, while the 1.6 s further down cover all of it.
    game->StepSeconds(0.5);
    float mid = PanelOffset();
    EXPECT_GT(mid, big->panelWidth);
    EXPECT_LT(mid, 0);
    big->OnClickOpenCloseButton(false);
    EXPECT_FLOAT_EQ(PanelOffset(), 0);  // the new slide's start value
    game->StepSeconds(1.6);
    EXPECT_FLOAT_EQ(PanelOffset(), big->panelWidth);
    EXPECT_FALSE(big->background->activeSelf());
}

TEST_F(Widgets, EverySmallSlotShowsTheCurrentPromotionAndOpensItsLink) {
    // A second slot beside the first.
    engine::GameObject* mobile = small->adsMobile.get();
    // The copy joins after the widget has started, so the widget has to go through the children
    // present and not rely on a fixed set of slots.
    engine::GameObject* copy = engine::Instantiate(*mobile->GetChild(0), {0, 0, 0});
    copy->SetParent(mobile);
    Kesh_Controller::adsImageSmallMobile = List(3, {false, false, true});
    // An empty entry is passed over in one frame whatever the delay, so going from 0 to 2 takes
    // two of the three frames.
    game->Step(3);  // the rotation cycles to the first entry with a picture
    ASSERT_EQ(Kesh_Controller::adsImageSmallMobile->current, 2);
    ASSERT_EQ(mobile->childCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(mobile->GetChild(i)->activeSelf());
        EXPECT_EQ(mobile->GetChild(i)->GetChild(0)->name, "mas 2");
    }
    small->OnClickButton(mobile->GetChild(1)->GetChild(0));
    // None of these names may open a link: two have no number, 9 and -1 lie outside the three
    // entries, one has another prefix and the last has a second space.
    for (const char* name : {"mas", "mas x", "mas 9", "mas -1", "ad 2", "mas  2"}) {
        engine::GameObject o(name);
        small->OnClickButton(&o);
    }
    EXPECT_EQ(Links(), std::vector<std::string>{"https://promo/2"});
}
