// The garage through the booted game: car cards, buying cars, browsing with and without
// wrap-around, and the upgrade panel.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/GameScreenButton.h"
#include "ui/GarageScreen.h"
#include "ui/UpgradeButtons.h"

using namespace menu_test;

namespace {

class Garage : public MenuGame {
protected:
    GarageScreen& garage() { return *game->Screen(screen::Garage)->GetComponent<GarageScreen>(); }
    GameScreenButton* Card(int car) { return On<GameScreenButton>(screen::Garage, "Car" + std::to_string(car)); }
    UpgradeButtons& panel() { return *On<UpgradeButtons>(screen::Garage, "Upgrades"); }
    std::string Price(int kind) { return panel().textHolder[size_t(kind)]->text; }
    bool ButtonShown(int kind) { return panel().buttonHolder[size_t(kind)]->activeSelf(); }
    // The levels lie in one flat list, four per car, with cars counted from 1 and kinds from 0:
    // car 2, kind 1 is at (2 - 1) * 4 + 1 = 5.
    int Level(int car, int kind) { return gc().unlockedUpgrades.values[size_t((car - 1) * 4 + kind)]; }
    // Only pages forward; a car at or before the visible one leaves the garage as it is. A failed
    // click ends the loop through the assertion, which returns from this helper but not from the
    // calling test.
    void BrowseTo(int car) {
        while (garage().visibleScreen < car) ASSERT_TRUE(Click("nextButton"));
    }
};

TEST_F(Garage, BuysACarOnlyWithTheMoneyForIt) {
    Open(screen::Garage);
    BrowseTo(2);
    gc().totalMoney = 5000;
    ASSERT_TRUE(Click("buyButton"));
    EXPECT_EQ(gc().totalMoney, 5000);
    // The list of owned cars counts from 0, so index 1 is car 2.
    EXPECT_EQ(gc().ownedCars[1], 0);
    EXPECT_EQ(Card(2)->lockTxt->text, "$6000");
    EXPECT_TRUE(game->EventsNamed("purchase").empty());

    gc().totalMoney = 6000;
    // The money matches the price exactly, so this also checks that the limit itself is enough.
    ASSERT_TRUE(Click("buyButton"));
    EXPECT_EQ(gc().totalMoney, 0);
    EXPECT_EQ(gc().ownedCars[1], 1);
    EXPECT_EQ(gc().currentCar, 2);
    EXPECT_EQ(Card(2)->lockTxt->text, "OWNED");
    EXPECT_FALSE(Card(2)->lockImg->activeSelf());
    // White leaves the picture in its own colours; a locked car is tinted half grey, as the
    // browsing test checks.
    EXPECT_EQ(Card(2)->parts[0]->color, engine::Color(1, 1, 1, 1));
    ASSERT_EQ(game->EventsNamed("purchase").size(), 1u);
    EXPECT_EQ(game->EventsNamed("purchase")[0]["car"], 2);
    // Stored with the next screen change.
    Open(screen::Title);
    // The fallback is 0, so a 2 can only come from the stored value.
    EXPECT_EQ(game->store().GetInt("currentCar", 0), 2);
}

TEST_F(Garage, BrowsingToALockedCarShowsItWithoutSelectingIt) {
    Open(screen::Garage);
    ASSERT_TRUE(Card(1)->gameObject().activeSelf());
    EXPECT_EQ(Card(1)->lockTxt->text, "OWNED");
    // Every statistic of a car without upgrades reads the same stock and upgraded.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Card(1)->stockStats[size_t(k)]->value(), Card(1)->upgradeStats[size_t(k)]->value());
    EXPECT_EQ(Card(1)->stockStats[0]->value(), 40);
    BrowseTo(3);
    EXPECT_TRUE(Card(3)->gameObject().activeSelf());
    EXPECT_FALSE(Card(1)->gameObject().activeSelf());
    EXPECT_FALSE(Card(2)->gameObject().activeSelf());
    EXPECT_EQ(Card(3)->lockTxt->text, "$12000");
    EXPECT_TRUE(Card(3)->lockImg->activeSelf());
    EXPECT_EQ(Card(3)->parts[0]->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
    // Browsing moves the garage's own selection, while the car to be driven stays at the last one
    // that is owned.
    EXPECT_EQ(gc().garageSelectedCar, 3);
    EXPECT_EQ(gc().currentCar, 1);
    // Within one frame the upgrade panel has no buttons for a car that is not driven.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(ButtonShown(k));
        EXPECT_EQ(Price(k), "");
    }
    // Re-opening always shows the current car.
    Open(screen::Title);
    Open(screen::Garage);
    EXPECT_EQ(garage().visibleScreen, 1);
    EXPECT_TRUE(Card(1)->gameObject().activeSelf());
    EXPECT_FALSE(Card(3)->gameObject().activeSelf());
}

struct PagingCase {
    const char* name;
    bool carousel;
    int from;
    const char* button;
    int to;  // 0: the button does not respond
};

class GaragePaging : public Garage, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(GaragePaging, StepsOrStopsAtTheEnds) {
    const PagingCase& c = GetParam();
    // Browsing to a locked car would not select it, so all cars are owned to let currentCar follow
    // the page.
    for (auto& owned : gc().ownedCars) owned = 1;
    gc().currentCar = c.from;
    // The start car and the wrap setting go in before the garage opens, because opening it is what
    // shows the current car.
    garage().carousel = c.carousel;
    Open(screen::Garage);
    // Comparing with a std::string compares the text; two const char pointers would compare
    // addresses.
    engine::Button* button = c.button == std::string("nextButton") ? garage().nextButton.get() : garage().prevButton.get();
    EXPECT_EQ(button->interactable, c.to != 0);
    // The result is not asserted, since two of the cases press a button that does not respond.
    Click(c.button);
    // A target of 0 means staying put: the last car without wrap-around starts at 9 and is
    // expected to remain at 9.
    const int expect = c.to ? c.to : c.from;
    EXPECT_EQ(garage().visibleScreen, expect);
    EXPECT_TRUE(Card(expect)->gameObject().activeSelf());
    EXPECT_EQ(gc().currentCar, expect);  // every car is owned here: browsing selects it
    int shown = 0;
    // Adds one for each visible card, so the old card must be hidden as well as the new one shown.
    for (int n = 1; n <= 9; ++n) shown += Card(n)->gameObject().activeSelf();
    EXPECT_EQ(shown, 1);
}

INSTANTIATE_TEST_SUITE_P(Cars, GaragePaging,
                         ::testing::Values(PagingCase{"FirstCarNoPrevious", false, 1, "prevButton", 0},
                                           PagingCase{"LastCarNoNext", false, 9, "nextButton", 0},
                                           PagingCase{"MiddleNext", false, 4, "nextButton", 5},
                                           PagingCase{"WrapsToFirst", true, 9, "nextButton", 1},
                                           PagingCase{"WrapsToLast", true, 1, "prevButton", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Garage, UpgradesCostMoreForEachLevel) {
    gc().totalMoney = 500;
    Open(screen::Garage);
    EXPECT_EQ(Price(0), "$400");
    ASSERT_TRUE(Click("ButtonPower"));
    EXPECT_EQ(gc().totalMoney, 100);
    EXPECT_EQ(Level(1, 0), 1);
    // Power starts at 40, so the first level adds about 2.33; the tolerance covers the rounding to
    // two decimals.
    EXPECT_NEAR(panel().upgradeHolder[0]->value(), 42.33f, 0.005f);
    EXPECT_EQ(Price(0), "$600");
    // The money text is read after one more frame, once the panel has had a chance to refresh.
    game->Step();
    EXPECT_EQ(panel().money->text, "Money $100");
    ASSERT_EQ(game->EventsNamed("upgrade").size(), 1u);
    EXPECT_EQ(game->EventsNamed("upgrade")[0]["level"], 1);

    // Too little money: nothing happens.
    gc().totalMoney = 599;
    // The click itself goes through, as the button stays active; it is the purchase that is
    // refused, one dollar short of $600.
    ASSERT_TRUE(Click("ButtonPower"));
    EXPECT_EQ(gc().totalMoney, 599);
    EXPECT_EQ(Level(1, 0), 1);
}

TEST_F(Garage, TheLastLevelHidesItsButton) {
    gc().ownedCars[1] = 1;
    gc().currentCar = 2;
    // Car 2, kind 1, written with the same index as Level() uses: one step below the last level,
    // so a single purchase reaches it.
    gc().unlockedUpgrades.values[size_t(1 * 4 + 1)] = 2;
    gc().totalMoney = 1600;
    Open(screen::Garage);
    EXPECT_EQ(Price(1), "$1600");
    ASSERT_TRUE(Click("ButtonSpeed"));
    EXPECT_EQ(gc().totalMoney, 0);
    EXPECT_EQ(Level(2, 1), 3);
    EXPECT_FALSE(ButtonShown(1));
    EXPECT_EQ(Price(1), "");
    // The button must be gone for clicks too, not just show an empty price.
    EXPECT_FALSE(events().FindActive("ButtonSpeed"));
    // The car's card shows the upgrade when it is next shown.
    Open(screen::Title);
    Open(screen::Garage);
    // The stock value stays as the reference, so an upgraded car shows a gap between the two bars
    // that a car without upgrades does not have.
    EXPECT_GT(Card(2)->upgradeStats[1]->value(), Card(2)->stockStats[1]->value());
}

}  // namespace
