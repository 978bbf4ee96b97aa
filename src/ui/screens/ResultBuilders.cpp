// The result screens: the run's summary lines and the player's money, with the ways on.
#include "engine/core/GameObject.h"
#include "ui/LostScreen.h"
#include "ui/MenuFocus.h"
#include "ui/MouseOverHandler.h"
#include "ui/WinScreen.h"
#include "ui/screens/RaceScreens.h"
#include "state/ScreenNames.h"
#include "ui/screens/ScreenLayout.h"

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using L = ScreenLayout;
using Style = ScreenLayout::ButtonStyle;

namespace screens {

namespace {

// The summary block and the money line; returns them for the screen's behaviour.
template <class T>
T& Summary(GameObject* screen, GameObject* panel) {
    auto& r = screen->AddComponent<T>();
    auto& box = L::Shape(panel, "InfoBox", engine::ImageShape::RoundedRectangle, Color(0.02f, 0.04f, 0.1f, 0.45f),
                         {0.5f, 1.f}, {480, 164}, {0, -96});
    box.cornerRadius = 14;
    r.infoTxt = &L::Label(&box.gameObject(), "InfoTxt", "", 25, {0.5f, 0.5f}, {450, 156}, {0, 0},
                          TextAnchor::MiddleLeft, true, L::Palette::textLight);
    // A time or score run's line holds a tab between the run's value and the best: one wide tab
    // stop keeps the two apart whatever the digits.
    r.infoTxt->wrap = false;
    r.infoTxt->tabSpaces = 24;
    r.moneyTxt = &L::Label(panel, "MoneyTxt", "Money $0", 28, {0.5f, 1.f}, {440, 36}, {0, -268});
    r.moneyTxt->color = L::Palette::gold;
    return r;
}

}  // namespace

GameObject* BuildWinScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Win);
    GameObject* p = L::Dialog(s, "YOU WIN!", L::Palette::gold);
    Summary<WinScreen>(s, p);
    L::Button(p, command::ToTitle, "MENU", {0.5f, 0.f}, {140, 56}, {-210, 30}, Style::Dark, 22);
    // After a win the level named by the game is already the next one.
    GameObject* next = L::Button(p, command::NextLevel, "NEXT LEVEL", {0.5f, 0.f}, {220, 56}, {0, 30}, Style::Primary, 26);
    next->AddComponent<MouseOverHandler>().first = true;
    MenuFocus::Attach(s, next, command::ToTitle);
    L::Button(p, command::ToGarage, "GARAGE", {0.5f, 0.f}, {140, 56}, {210, 30}, Style::Secondary, 22);
    return s;
}

GameObject* BuildLostScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Lost);
    GameObject* p = L::Dialog(s, "TRY AGAIN", Color::Hex(0xff8787));
    Summary<LostScreen>(s, p);
    L::Button(p, command::ToTitle, "MENU", {0.5f, 0.f}, {140, 56}, {-210, 30}, Style::Dark, 22);
    GameObject* retry = L::Button(p, command::ResetLevel, "RETRY", {0.5f, 0.f}, {220, 56}, {0, 30}, Style::Primary, 28);
    retry->AddComponent<MouseOverHandler>().first = true;
    MenuFocus::Attach(s, retry, command::ToTitle);
    L::Button(p, command::ToGarage, "GARAGE", {0.5f, 0.f}, {140, 56}, {210, 30}, Style::Secondary, 22);
    return s;
}

}  // namespace screens
