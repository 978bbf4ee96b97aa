/*
 * Takes one advert from load request to removal, on real time. LoadAd sets a due time; the
 * network's Update then calls Tick, which draws success or failure, builds a hidden view and
 * raises the matching event. Show and Hide switch that view, and an interstitial counts down
 * before Close accepts a press. Destroy is final: destroyed_ is not cleared again, and LoadAd,
 * Show and Due return early on it.
 */
#include "publisher/HouseAd.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/EventLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "publisher/HouseAdNetwork.h"
#include "state/GameEvents.h"

namespace Kesh {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Anchors are fractions of the parent and offsets are distances from them. The close button,
// anchored at {1, 1} with offsets -76 and -24, is therefore a 52-unit square set 24 units in from
// the top right corner.
GameObject* Child(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offMin, Vec2 offMax) {
    GameObject* o = parent->CreateChild(name);
    auto& r = o->AddComponent<engine::RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.SetOffsetMin(offMin);
    r.SetOffsetMax(offMax);
    return o;
}

engine::Text& Label(GameObject* o, const std::string& text, float size, engine::TextAnchor align, bool bold = true) {
    auto& t = o->AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = size;
    t.bold = bold;
    t.alignment = align;
    t.color = Color::White();
    // Text lets clicks through, so the glyph on the close button does not take the press meant for
    // the button.
    t.raycastTarget = false;
    return t;
}

void Emit(const char* kind, const char* state) {
    engine::EventLog::Emit(events::Ad, {{"kind", kind}, {"state", state}});
}

}  // namespace

HouseAd::HouseAd(HouseAdNetwork& network, Kind kind, std::string adUnitId)
    : network_(&network), kind_(kind), adUnitId_(std::move(adUnitId)) {}

HouseAd::~HouseAd() {
    // The view hangs below the network's object rather than the advert, so it would outlive the
    // advert, along with a close button whose listener holds this.
    if (view_ && engine::Application::Current()) engine::Destroy(view_.get());
}

void HouseAd::LoadAd() {
    if (destroyed_) return;
    loaded_ = false;
    loadAt_ = engine::Time::realtimeSinceStartup() + network_->loadSeconds;
    // The network stops updating when no advert waits for time, so without this call the due time
    // would not be noticed.
    network_->WakeUpdate();
}

void HouseAd::Show() {
    if (destroyed_) return;
    if (kind_ == Kind::Interstitial) {
        // An interstitial that is not loaded ignores the request instead of remembering it, which
        // is why the wrapper keeps interstitialShowAfterLoad. The wanted_ test stops a second Show
        // from restarting the countdown.
        if (!loaded_ || wanted_) return;
        countdown_ = network_->closeAfterSeconds;
        network_->WakeUpdate();
    }
    wanted_ = true;
    if (loaded_) {
        if (view_) view_->SetActive(true);
        Emit(KindName(), "shown");
    }
}

void HouseAd::Hide() {
    // loaded_ stays as it is, so a hidden banner can return through Show without another load.
    wanted_ = false;
    if (view_) view_->SetActive(false);
}

void HouseAd::Destroy() {
    destroyed_ = true;
    wanted_ = false;
    // Cancels a pending load, so neither a loaded nor a failed event follows.
    loadAt_ = -1;
    if (view_) engine::Destroy(view_.get());
    view_ = nullptr;
}

bool HouseAd::onScreen() const { return view_ && view_->activeSelf(); }

void HouseAd::Close() {
    // Build leaves the close button active and the first Tick of the countdown switches it off, so
    // the countdown is tested here too. With closeAfterSeconds at 0 no Tick is needed and the
    // button works at once.
    if (kind_ != Kind::Interstitial || !onScreen() || countdown_ > 0) return;
    wanted_ = false;
    loaded_ = false;  // an interstitial shows once
    view_->SetActive(false);
    Emit(KindName(), "closed");
    // Raised last, with the state settled, because the wrapper's handler replaces this advert at
    // once. Use no members after it.
    onAdClosed.Invoke();
}

bool HouseAd::Due(double now) const {
    if (destroyed_) return false;
    if (loadAt_ >= 0 && now >= loadAt_) return true;
    return kind_ == Kind::Interstitial && onScreen() && countdown_ > 0;
}

void HouseAd::Tick(double now, float dt) {
    if (!Due(now)) return;
    if (loadAt_ >= 0 && now >= loadAt_) {
        // Cleared before any event, so that the load completes once and a LoadAd called from a
        // handler keeps its new due time.
        loadAt_ = -1;
        if (network_->DrawFailure()) {
            Emit(KindName(), "failed");
            onAdFailedToLoad.Invoke();
            return;
        }
        // loaded_ and the view must be ready before onAdLoaded, since a handler may call Show
        // straight away and an interstitial refuses it while unloaded.
        loaded_ = true;
        Build();
        Emit(KindName(), "loaded");
        onAdLoaded.Invoke();
        // A banner asked to show before its advert came in appears now.
        if (!destroyed_ && kind_ == Kind::Banner && wanted_ && view_) {
            view_->SetActive(true);
            Emit(KindName(), "shown");
        }
        // An interstitial shown by the handler starts counting down on a later Tick, so this
        // frame's dt is not taken from it.
        return;
    }
    if (kind_ == Kind::Interstitial && onScreen() && countdown_ > 0) {
        // Stops at exactly 0, after which Due is false. This last Tick must therefore both empty
        // the label and bring up the close button. The label rounds up: 2.1 seconds left reads
        // "Close in 3".
        countdown_ = std::max(0.f, countdown_ - dt);
        if (countdownLabel_) {
            auto* t = countdownLabel_->GetComponent<engine::Text>();
            t->text = countdown_ > 0 ? "Close in " + std::to_string(int(std::ceil(countdown_))) : "";
        }
        if (closeButton_) closeButton_->SetActive(countdown_ <= 0);
    }
}

void HouseAd::Build() {
    if (view_) engine::Destroy(view_.get());
    // The creative is chosen when a load completes, not when the advert is shown, so later
    // showings of the same banner repeat it.
    HouseAdCreative c = network_->Creative();
    GameObject* root = &network_->gameObject();
    if (kind_ == Kind::Banner) {
        float h = float(network_->bannerHeight);
        GameObject* v = Child(root, "HouseBanner", {0, 0}, {1, 0}, {0, 0}, {0, h});
        // The house banner has no tap action: taps pass through to what lies below.
        auto& bg = v->AddComponent<engine::Image>();
        bg.raycastTarget = false;
        bg.color = Color::Hex(0x10182b);
        bg.gradient = true;
        bg.gradientBottom = Color::Hex(0x23314f);
        GameObject* edge = Child(v, "Edge", {0, 1}, {1, 1}, {0, -2}, {0, 0});
        auto& line = edge->AddComponent<engine::Image>();
        line.color = Color::Hex(0xf7b733);
        line.raycastTarget = false;
        if (!c.picture.empty()) {
            GameObject* pic = Child(v, "Picture", {0, 0}, {0, 1}, {8, 4}, {8 + h * 1.6f, -4});
            auto& img = pic->AddComponent<engine::Image>();
            img.sprite = c.picture;
            img.preserveAspect = true;
            img.raycastTarget = false;
        }
        // Leaves 12 units after the picture: at height 50 the picture spans 8 to 88 and the text
        // starts at 100.
        float textLeft = c.picture.empty() ? 16 : 20 + h * 1.6f;
        Label(Child(v, "Title", {0, 0.45f}, {0.75f, 1}, {textLeft, 0}, {0, -2}), c.title, h * 0.36f,
              engine::TextAnchor::MiddleLeft);
        Label(Child(v, "Line", {0, 0}, {0.75f, 0.5f}, {textLeft, 2}, {0, 0}), c.line, h * 0.26f,
              engine::TextAnchor::MiddleLeft, false)
            .color = Color::Hex(0xc9d6ea);
        GameObject* tag = Child(v, "AdTag", {1, 0.5f}, {1, 0.5f}, {-54, -11}, {-8, 11});
        auto& tagBg = tag->AddComponent<engine::Image>();
        tagBg.shape = engine::ImageShape::RoundedRectangle;
        tagBg.cornerRadius = 6;
        tagBg.color = Color::Hex(0xffc93c);
        tagBg.raycastTarget = false;
        Label(Child(tag, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}), "AD", 14, engine::TextAnchor::MiddleCenter).color =
            Color::Hex(0x10182b);
        view_ = v;
    } else {
        GameObject* v = Child(root, "HouseInterstitial", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        v->AddComponent<engine::Image>().color = Color(0.03f, 0.05f, 0.1f, 0.92f);  // takes every click below
        GameObject* card = Child(v, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, -200}, {300, 200});
        auto& face = card->AddComponent<engine::Image>();
        face.shape = engine::ImageShape::RoundedRectangle;
        face.cornerRadius = 22;
        face.color = Color::Hex(0x23314f);
        face.gradient = true;
        face.gradientBottom = Color::Hex(0x141d33);
        face.outlineWidth = 3;
        face.outlineColor = Color::Hex(0xf7b733);
        // The picture replaces the title only; the line below is drawn either way.
        if (!c.picture.empty()) {
            GameObject* pic = Child(card, "Picture", {0, 0}, {1, 1}, {24, 90}, {-24, -24});
            auto& img = pic->AddComponent<engine::Image>();
            img.sprite = c.picture;
            img.preserveAspect = true;
        } else {
            Label(Child(card, "Title", {0, 0.45f}, {1, 0.85f}, {24, 0}, {-24, 0}), c.title, 44,
                  engine::TextAnchor::MiddleCenter)
                .color = Color::Hex(0xffc93c);
        }
        Label(Child(card, "Line", {0, 0}, {1, 0}, {24, 24}, {-24, 84}), c.line, 24, engine::TextAnchor::MiddleCenter, false);
        // Shares its corner with the close button. They take turns, as the text empties when the
        // button appears.
        GameObject* count = Child(v, "Countdown", {1, 1}, {1, 1}, {-220, -64}, {-24, -24});
        Label(count, "", 20, engine::TextAnchor::MiddleRight);
        countdownLabel_ = count;
        GameObject* close = Child(v, "HouseInterstitialClose", {1, 1}, {1, 1}, {-76, -76}, {-24, -24});
        auto& x = close->AddComponent<engine::Image>();
        x.shape = engine::ImageShape::Circle;
        x.color = Color::Hex(0xc92a2a);
        x.outlineWidth = 2.5f;
        x.outlineColor = Color::White();
        Label(Child(close, "Glyph", {0, 0}, {1, 1}, {0, 0}, {0, 0}), "X", 24, engine::TextAnchor::MiddleCenter);
        auto& b = close->AddComponent<engine::Button>();
        b.targetGraphic = &x;
        b.onClick.AddListener([this] { Close(); });
        closeButton_ = close;
        view_ = v;
    }
    // Stays hidden until Show, or until Tick finds a banner already wanted.
    view_->SetActive(false);
}

}  // namespace Kesh
