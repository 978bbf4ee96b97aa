// The garage screen: the nine car cards in a holder paged by the previous and next buttons,
// and the upgrade panel of the car driven beside them.
#include <algorithm>
#include <cctype>

#include "content/CarParser.h"
#include "content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "ui/GameScreenButton.h"
#include "ui/GarageScreen.h"
#include "ui/MenuFocus.h"
#include "ui/MouseOverHandler.h"
#include "ui/UpgradeButtons.h"
#include "ui/UpgradeClick.h"
#include "ui/screens/MenuArt.h"
#include "ui/screens/MenuScreens.h"
#include "state/GameRules.h"
#include "state/ScreenNames.h"
#include "ui/screens/ScreenLayout.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::ImageShape;
using engine::TextAnchor;
using engine::Vec2;
using L = ScreenLayout;
using Style = ScreenLayout::ButtonStyle;

namespace screens {

namespace {

constexpr int kCars = rules::kCars;
// Same order as UpgradeButtons::kButtonNames, since both are indexed by kind; reorder them
// together. "AIR" is the caption of the kind bought through ButtonCoolness.
const char* const kStatNames[4] = {"POWER", "SPEED", "NITRO", "AIR"};
// Size and centre of the card holder. The paging buttons are placed from these two values, so they
// move along when the holder changes. It spans x from -170 - 220 = -390 to -170 + 220 = 50.
constexpr Vec2 kHolderSize{440, 380};
constexpr Vec2 kHolderAt{-170, -5};

// Reads the car's file on each call. If it cannot be read the name stays empty, the collected
// errors are dropped, and the card's title is just "CAR 3", for example.
std::string CarName(const content::ContentLibrary& lib, int model) {
    std::vector<std::string> errors;
    auto car = content::CarParser::Read(lib.CarPath(model), errors, model);
    std::string name = car ? car->name : std::string();
    // Taking the character as unsigned char matters because std::toupper is undefined for negative
    // values, which a plain char can hold for bytes outside ASCII.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return name;
}

// One car card, named "Car" + number, filling the holder.
void BuildCard(GameObject* holder, int model, const content::ContentLibrary& lib) {
    GameObject* card = L::Node(holder, "Car" + std::to_string(model));
    auto& face = card->AddComponent<Image>();
    face.shape = ImageShape::RoundedRectangle;
    face.cornerRadius = 22;
    face.color = L::Palette::panelTop.WithAlpha(0.95f);
    face.gradient = true;
    face.gradientBottom = L::Palette::panelBottom.WithAlpha(0.97f);
    face.outlineWidth = 3;
    face.outlineColor = L::Palette::panelEdge;
    // The face covers the whole card, so it is kept from catching pointers meant for the controls
    // around it.
    face.raycastTarget = false;
    // The card's controller. The pieces built below are handed to it through its fields as they
    // are made.
    auto& cb = card->AddComponent<GameScreenButton>();

    std::string title = "CAR " + std::to_string(model);
    if (std::string name = CarName(lib, model); !name.empty()) title += "  " + name;
    auto& t = L::Label(card, "Title", title, 24, {0.f, 1.f}, {280, 40}, {22, -12}, TextAnchor::MiddleLeft);
    t.color = L::Palette::gold;
    cb.lockTxt = &L::Label(card, "LockTxt", "", 24, {1.f, 1.f}, {140, 40}, {-22, -12}, TextAnchor::MiddleRight);

    // The car on a turntable, drawn from its race template.
    L::Shape(card, "Turntable", ImageShape::Circle, Color::Hex(0x0c1222, 0.75f), {0.5f, 1.f}, {300, 32}, {0, -144});
    GameObject* picture = L::Pinned(card, "Picture", {0.5f, 1.f}, {270, 112}, {0, -52});
    auto& img = picture->AddComponent<Image>();
    img.sprite = CarPicture(model, 540);
    img.preserveAspect = true;
    img.raycastTarget = false;
    cb.parts.emplace_back(&img);

    // Lock and buy button, shown while the car is not owned.
    GameObject* lock = L::Node(card, "LockImg");
    // Padlock and buy button are both children of this one node, so switching lockImg on or off
    // affects the two together.
    cb.lockImg = lock;
    Padlock(lock, "Padlock", {0.5f, 1.f}, {46, 54}, {0, -82});
    GameObject* buy = L::Button(lock, "buyButton", "BUY", {0.5f, 1.f}, {150, 38}, {0, -180}, Style::Accent, 22, false);
    // The listener holds an engine::Ref and tests it before calling, instead of capturing the
    // local reference `cb`.
    buy->GetComponent<engine::Button>()->onClick.AddListener([ref = engine::Ref<GameScreenButton>(&cb)] {
        if (ref) ref->OnClickBtn();
    });

    // Statistics: stock beside upgraded, one row per kind.
    L::Label(card, "StockCaption", "STOCK", 14, {0.f, 1.f}, {130, 20}, {134, -222}, TextAnchor::MiddleCenter, true,
             L::Palette::textSoft);
    L::Label(card, "UpgradedCaption", "UPGRADED", 14, {0.f, 1.f}, {136, 20}, {280, -222}, TextAnchor::MiddleCenter,
             true, L::Palette::textSoft);
    for (int k = 0; k < 4; ++k) {
        // Rows lie 30 apart: -250, -280, -310 and -340. The bars sit 5 lower than the captions,
        // half the difference between the caption height of 24 and the bar height of 14.
        const float y = -250.f - 30.f * float(k);
        L::Label(card, std::string("Stat") + kStatNames[k], kStatNames[k], 17, {0.f, 1.f}, {104, 24}, {22, y},
                 TextAnchor::MiddleLeft, true, L::Palette::textLight);
        // Both lists are filled in kind order, so index k names the same statistic in stockStats,
        // upgradeStats and kStatNames.
        cb.stockStats.emplace_back(&StatBar(card, std::string("Stock") + kStatNames[k], {0.f, 1.f}, {130, 14},
                                            {134, y - 5}, Color::Hex(0x8da2c0)));
        cb.upgradeStats.emplace_back(&StatBar(card, std::string("Upgraded") + kStatNames[k], {0.f, 1.f}, {136, 14},
                                              {280, y - 5}, Color::Hex(0x69db7c)));
    }
}

void BuildUpgrades(GameObject* screen) {
    // The object must be called "Upgrades", because UpgradeClick::Awake searches the tree for that
    // name to reach this panel.
    auto& panel = L::Panel(screen, "Upgrades", {0.5f, 0.5f}, {320, 380}, {225, -5});
    GameObject* p = &panel.gameObject();
    auto& ub = p->AddComponent<UpgradeButtons>();
    L::Label(p, "Title", "UPGRADES", 26, {0.5f, 1.f}, {280, 36}, {0, -14}).color = L::Palette::gold;
    ub.money = &L::Label(p, "Money", "Money $0", 22, {0.5f, 1.f}, {280, 30}, {0, -50});
    ub.money->color = L::Palette::gold;
    // Sized before the loop because levelPips is indexed by kind, while the other lists grow by
    // one entry per pass.
    ub.levelPips.resize(4);
    for (int k = 0; k < 4; ++k) {
        // The four blocks start at -94, -164, -234 and -304. Name, pips, gauge and button are
        // placed relative to this top, so a block moves as a whole.
        const float top = -94.f - 70.f * float(k);
        L::Label(p, std::string("Name") + kStatNames[k], kStatNames[k], 18, {0.f, 1.f}, {100, 26}, {20, top},
                 TextAnchor::MiddleLeft);
        // The pip count comes from maxUpgradeNumber, the same limit that ends buying. At the value
        // of 3 the pips stand at x 128, 148 and 168, and their names count from 1, as in
        // "PipPOWER1".
        for (int i = 0; i < ub.maxUpgradeNumber; ++i) {
            auto& pip = L::Shape(p, std::string("Pip") + kStatNames[k] + std::to_string(i + 1), ImageShape::Circle,
                                 Color::Hex(0x0c1222), {0.f, 1.f}, {14, 14}, {128.f + 20.f * float(i), top - 6});
            pip.outlineWidth = 2;
            pip.outlineColor = Color(1, 1, 1, 0.5f);
            ub.levelPips[size_t(k)].emplace_back(&pip);
        }
        ub.upgradeHolder.emplace_back(
            &StatBar(p, std::string("Gauge") + kStatNames[k], {0.f, 1.f}, {176, 14}, {20, top - 34}, Color::Hex(0x69db7c)));
        // The button and its base come and go together.
        GameObject* slot = L::Node(p, std::string("Slot") + kStatNames[k]);
        // The object name is what selects the kind: onClickUpgrade compares it with kButtonNames,
        // and a button with another name would buy nothing.
        GameObject* b = L::Button(slot, UpgradeButtons::kButtonNames[k], "", {1.f, 1.f}, {92, 44}, {-16, top - 6},
                                  Style::Primary, 20, false);
        b->AddComponent<UpgradeClick>();
        // The slot is stored, not the button inside it, so UpgradeButtons hides the whole slot
        // with SetActive.
        ub.buttonHolder.emplace_back(slot);
        // Relies on L::Button making a child named "Label" that carries the Text. Its caption
        // starts empty and later shows the price.
        ub.textHolder.emplace_back(b->Find("Label")->GetComponent<engine::Text>());
    }
}

}  // namespace

// Adds the scenery first and the controls over it. The value returned by Scenery is kept until
// FitAboveBanner, which runs last, when the cards, the panel and the buttons are in place.
GameObject* BuildGarageScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Garage);
    const std::size_t content = L::Scenery(s);
    L::Header(s, "GARAGE");
    L::BackButton(s);

    GameObject* holder = L::Pinned(s, "Holder", {0.5f, 0.5f}, kHolderSize, kHolderAt);
    const content::ContentLibrary lib;
    // Cards are numbered from 1 up to and including kCars. One ContentLibrary serves them all.
    for (int n = 1; n <= kCars; ++n) BuildCard(holder, n, lib);
    BuildUpgrades(s);

    auto& garage = s->AddComponent<GarageScreen>();
    garage.holder = holder;
    // The paging buttons sit on the card's edges, level with the car.
    const float y = kHolderAt.y + kHolderSize.y / 2 - 108;
    // Both buttons lie 30 inside the holder's edges: x is -390 + 30 = -360 here and 50 - 30 = 20
    // for the next one, at y = -5 + 190 - 108 = 77.
    GameObject* prev = L::RoundButton(s, "prevButton", "<", "", {0.5f, 0.5f},
                                      {kHolderAt.x - kHolderSize.x / 2 + 30, y}, Style::Secondary, 52, false);
    GameObject* next = L::RoundButton(s, "nextButton", ">", "", {0.5f, 0.5f},
                                      {kHolderAt.x + kHolderSize.x / 2 - 30, y}, Style::Secondary, 52, false);
    garage.prevButton = prev->GetComponent<engine::Button>();
    garage.nextButton = next->GetComponent<engine::Button>();

    GameObject* race = L::Button(s, command::PlayGame, "RACE!", {0.5f, 0.f}, {200, 56}, {0, 40}, Style::Primary, 30);
    race->AddComponent<MouseOverHandler>().first = true;
    MenuFocus::Attach(s, race, command::ToTitle);
    L::FitAboveBanner(s, content);
    return s;
}

}  // namespace screens
