/*
 * Shows one entry of the controller's shared big list in a panel that slides in and out.
 * UpdateAdsMobile puts the current picture on the image and writes its index into that object's
 * name, which also tells it whether the entry is already on show. OnClickButton reads an index
 * back from the clicked object's name to find the link. The open and close buttons drive a single
 * sliding routine, and LateUpdate follows changes of the no-ads setting.
 */
#include "publisher/Kesh_BigAd.h"

#include <charconv>

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "publisher/Kesh_Controller.h"
#include "publisher/PromotionName.h"
#include "state/GameEvents.h"

namespace Kesh {

namespace {

bool AdsAllowed() {
    auto* kc = Kesh_Controller::instance.get();
    // Without a controller, adverts count as allowed.
    return !(kc && kc->googleAds.noAds);
}

void SetShown(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void Kesh_BigAd::Awake() {
    SetShown(buttonClose.get(), false);
    SetShown(background.get(), false);
    SetShown(panel.get(), false);
}

void Kesh_BigAd::Start() {
    if (panel) {
        auto* rect = panel->GetComponent<engine::RectTransform>();
        // Negative on purpose: a panel 400 wide gets -400, which shifts it left by its own width
        // when closed.
        panelWidth = rect ? -rect->rect().width : 0;
        SetHorizontalOffset(panelWidth);
    }
    hasAds = AdsAllowed();
    isOnMobile = true;
}

void Kesh_BigAd::OnEnable() {
    if (!isOnMobile) return;  // the first activation comes before the first frame
    listener_ = Kesh_Controller::OnAdsBigMobileChange.AddListener([this] { UpdateAdsMobile(); });
    // Catches up with list changes that happened while the object was disabled.
    UpdateAdsMobile();
}

void Kesh_BigAd::OnDisable() {
    if (!isOnMobile) return;
    Kesh_Controller::OnAdsBigMobileChange.RemoveListener(listener_);
    listener_ = 0;
}

void Kesh_BigAd::LateUpdate() {
    if (!isOnMobile) return;
    bool allowed = AdsAllowed();
    if (allowed == hasAds) return;
    hasAds = allowed;
    if (allowed) {
        UpdateAdsMobile();
        // UpdateAdsMobile returns early when the same entry is still on the image, so the panel is
        // switched on here as well.
        SetShown(panel.get(), true);
    } else {
        SetShown(panel.get(), false);
    }
}

void Kesh_BigAd::UpdateAdsMobile() {
    if (!panel) return;
    const auto& list = Kesh_Controller::adsImageBigMobile;
    if (!list || list->sprites.empty()) return;
    // A closed panel on a timed list keeps its picture while the list moves on.
    if (list->delay > 0 && !isOpen && panel->activeSelf()) return;
    if (list->current < 0 || std::size_t(list->current) >= list->sprites.size()) return;
    const auto& picture = list->sprites[std::size_t(list->current)];
    if (picture.empty()) return;
    if (!image) return;
    std::string name = std::to_string(list->current);
    // Repeated calls for the entry on show stop here, so PromoShown is logged once per change.
    if (image->gameObject().name == name) return;
    image->sprite = picture;
    image->gameObject().name = name;
    panel->SetActive(true);
    engine::EventLog::Emit(events::PromoShown, {{"widget", "big"}, {"entry", list->current}});
}

void Kesh_BigAd::OnClickOpenCloseButton(bool open) {
    // Two slides running together would both set the offset, so the old one is stopped first.
    if (animationOpenClose) StopRoutine(animationOpenClose);
    animationOpenClose = 0;
    if (open) {
        SetShown(buttonOpen.get(), false);
        SetShown(buttonClose.get(), true);
        // Must precede UpdateAdsMobile, which leaves the picture of a closed panel on a timed list
        // alone.
        isOpen = true;
        UpdateAdsMobile();
    } else {
        SetShown(buttonOpen.get(), true);
        SetShown(buttonClose.get(), false);
        isOpen = false;
        auto& list = Kesh_Controller::adsImageBigMobile;
        if (list && list->delay <= 0 && !list->sprites.empty()) {
            // An untimed list moves on with each closing, to the next promotion with a picture.
            int n = int(list->sprites.size());
            // With three sprites and current at 2, the next try is 0, then 1 if 0 is empty. If all
            // are empty, n steps lead back to the start. The panel slides out with its old
            // picture, and the next opening shows the new one.
            for (int tries = 0; tries < n; ++tries) {
                list->current = (list->current + 1) % n;
                if (!list->sprites[std::size_t(list->current)].empty()) break;
            }
        }
    }
    animationOpenClose = StartRoutine(OpenCloseAnimation(open));
}

void Kesh_BigAd::OnClickButton(engine::GameObject* button) {
    if (!button) return;
    auto index = ParseIndex(button->name);
    const auto& list = Kesh_Controller::adsImageBigMobile;
    // links is a separate list from sprites, so the index is checked against its own size.
    if (!index || !list || *index >= list->links.size()) return;
    if (auto* kc = Kesh_Controller::instance.get()) kc->OpenLink(list->links[*index]);
}

engine::Routine Kesh_BigAd::OpenCloseAnimation(bool open) {
    float value = open ? panelWidth : 0;
    float target = open ? 0 : panelWidth;
    if (open) SetShown(background.get(), true);
    float elapsed = 0;
    while (elapsed < kSlideSeconds) {
        // Each frame covers a growing share of the remaining distance: nothing at first, then half
        // of it at 0.75 seconds. With 100 units left at that point, the step is 50.
        value += (target - value) * (elapsed / kSlideSeconds);
        SetHorizontalOffset(value);
        elapsed += engine::Time::deltaTime();
        co_await engine::WaitFrame{};
    }
    // The loop can end short of the target, so the exact end position is set here.
    SetHorizontalOffset(target);
    // The background goes only after the panel has slid out.
    if (!open) SetShown(background.get(), false);
    animationOpenClose = 0;
}

void Kesh_BigAd::SetHorizontalOffset(float v) {
    if (!panel) return;
    auto* rect = panel->GetComponent<engine::RectTransform>();
    if (!rect) return;
    // Both edges get the same offset, so the panel moves without changing width.
    rect->SetOffsetMin({v, rect->offsetMin().y});
    rect->SetOffsetMax({v, rect->offsetMax().y});
}

// Lists only the content references; running state such as isOpen and the routine id stays out.
template <class V>
void Kesh_BigAd::Describe(V& v) {
    v.Hidden("panel", panel)
     .Hidden("background", background)
     .Hidden("image", image)
     .Hidden("buttonOpen", buttonOpen)
     .Hidden("buttonClose", buttonClose);
}
ENGINE_FIELDS_OF(Kesh_BigAd)

}  // namespace Kesh
