#include "ui/screens/PromotionBuilders.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "publisher/GoogleMobile_Ads_Lift.h"
#include "publisher/Kesh_BigAd.h"
#include "publisher/Kesh_SmallAds.h"
#include "ui/screens/ScreenLayout.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::ImageShape;
using engine::Vec2;
using L = ScreenLayout;

namespace screens {

namespace {

// A plain button: the widget itself handles its clicks, no command goes to the game.
engine::Button& WidgetButton(GameObject* o, Image& face) {
    auto& b = o->AddComponent<engine::Button>();
    b.targetGraphic = &face;
    b.colors.highlightedColor = Color(1.08f, 1.08f, 1.08f, 1);
    b.colors.pressedColor = Color(0.8f, 0.8f, 0.8f, 1);
    return b;
}

void BuildBigPanel(GameObject* screen) {
    GameObject* root = L::Node(screen, "BigAd");
    auto& big = root->AddComponent<Kesh::Kesh_BigAd>();

    // The backdrop dims the screen while the panel is out and takes the clicks meant for it.
    GameObject* backdrop = L::Node(root, "BigAdBackground");
    auto& dim = backdrop->AddComponent<Image>();
    dim.color = Color(0.02f, 0.04f, 0.1f, 0.55f);
    auto& backdropClose = WidgetButton(backdrop, dim);
    backdropClose.transition = engine::Transition::None;

    // The panel is stretched over the left part of the screen, so moving both horizontal
    // edges by its width slides it out of view and keeps its size.
    GameObject* panel = root->CreateChild("BigAdPanel");
    auto& rect = panel->AddComponent<engine::RectTransform>();
    rect.anchorMin = {0.f, 0.5f};
    rect.anchorMax = {0.44f, 0.5f};
    rect.pivot = {0.f, 0.5f};
    rect.SetOffsetMin({0, -180});
    rect.SetOffsetMax({0, 180});
    auto& face = panel->AddComponent<Image>();
    face.shape = ImageShape::RoundedRectangle;
    face.cornerRadius = 18;
    face.color = L::Palette::panelTop;
    face.gradient = true;
    face.gradientBottom = L::Palette::panelBottom;
    face.outlineWidth = 3;
    face.outlineColor = L::Palette::panelEdge;

    GameObject* picture = L::Node(panel, "BigAdImage");
    L::Rect(picture).Stretch({16, 16}, {16, 16});
    auto& img = picture->AddComponent<Image>();
    img.preserveAspect = true;
    auto& click = WidgetButton(picture, img);
    Kesh::Kesh_BigAd* widget = &big;
    click.onClick.AddListener([widget, picture] { widget->OnClickButton(picture); });

    // The tab on the panel's right edge opens it; the round button in its corner closes it.
    GameObject* open = L::Pinned(panel, "BigAdOpen", {1.f, 0.5f}, {46, 128}, {23, 0});
    auto& tab = open->AddComponent<Image>();
    tab.shape = ImageShape::RoundedRectangle;
    tab.cornerRadius = 12;
    tab.color = Color::Hex(0xffb22e);
    tab.gradient = true;
    tab.gradientBottom = Color::Hex(0xf0641e);
    tab.outlineWidth = 2.5f;
    tab.outlineColor = Color::Hex(0x8a2e0b);
    L::Label(open, "Label", ">", 30, {0.5f, 0.5f}, {46, 128});
    WidgetButton(open, tab).onClick.AddListener([widget] { widget->OnClickOpenCloseButton(true); });

    GameObject* close = L::Pinned(panel, "BigAdClose", {1.f, 1.f}, {44, 44}, {-6, -6});
    auto& x = close->AddComponent<Image>();
    x.shape = ImageShape::Circle;
    x.color = Color::Hex(0xc92a2a);
    x.outlineWidth = 2.5f;
    x.outlineColor = Color::White();
    L::Label(close, "Label", "X", 22, {0.5f, 0.5f}, {44, 44});
    WidgetButton(close, x).onClick.AddListener([widget] { widget->OnClickOpenCloseButton(false); });
    backdropClose.onClick.AddListener([widget] { widget->OnClickOpenCloseButton(false); });

    big.panel = panel;
    big.background = backdrop;
    big.image = &img;
    big.buttonOpen = open;
    big.buttonClose = close;
}

void BuildSmallStrip(GameObject* screen) {
    // Under the way out in the top-right corner; the sound switches hold the top-left one.
    GameObject* root = L::Pinned(screen, "SmallAds", {1.f, 1.f}, {120, 120}, {-20, -108});
    L::Rect(root).pivot = {1.f, 1.f};
    root->CreateChild("Web")->AddComponent<engine::RectTransform>().Stretch();
    GameObject* mobile = L::Node(root, "Mobile");
    GameObject* slot = L::Node(mobile, "Slot0");
    auto& frame = slot->AddComponent<Image>();
    frame.shape = ImageShape::RoundedRectangle;
    frame.cornerRadius = 14;
    frame.color = L::Palette::panelEdge;
    GameObject* button = L::Node(slot, "SmallAdButton");
    L::Rect(button).Stretch({4, 4}, {4, 4});
    auto& img = button->AddComponent<Image>();
    img.preserveAspect = true;
    // Added last: Awake finds "Web" and "Mobile" among the children built above.
    auto& small = root->AddComponent<Kesh::Kesh_SmallAds>();
    Kesh::Kesh_SmallAds* widget = &small;
    WidgetButton(button, img).onClick.AddListener([widget, button] { widget->OnClickButton(button); });
}

// The buttons pinned to the bottom edge (with their shadows) move into one full-screen node
// whose lower edge the lift raises while the banner is on screen; the scenery stays.
void LiftBottomRow(GameObject* screen) {
    auto pinnedLow = [](GameObject* c) {
        auto* r = c->GetComponent<engine::RectTransform>();
        return r && r->anchorMin.y == 0 && r->anchorMax.y == 0;
    };
    std::vector<GameObject*> bottom;
    for (std::size_t i = 0; i < screen->childCount(); ++i) {
        GameObject* c = screen->GetChild(i);
        if (!pinnedLow(c) || !c->GetComponent<engine::Button>()) continue;
        for (std::size_t k = 0; k < screen->childCount(); ++k) {
            GameObject* part = screen->GetChild(k);
            if (part != c && pinnedLow(part) && part->name.rfind(c->name, 0) == 0) bottom.push_back(part);
        }
        bottom.push_back(c);
    }
    GameObject* lift = L::Node(screen, "BannerLift");
    for (GameObject* c : bottom) c->SetParent(lift, false);
    lift->AddComponent<Kesh::GoogleMobile_Ads_Lift>();
}

}  // namespace

void BuildPromotions(GameObject* screen, std::size_t firstContent) {
    LiftBottomRow(screen);
    // Everything but the lifted row (the last child now), which would otherwise rise into the
    // middle buttons of a 4:3 window.
    ScreenLayout::FitAboveBanner(screen, firstContent, screen->childCount() - 1);
    BuildSmallStrip(screen);
    BuildBigPanel(screen);
}

}  // namespace screens
