/*
 * Shows the small list's current promotion in the slots under the "Mobile" child and opens its
 * link on a click. Awake finds and hides the slots, OnEnable subscribes to the controller's change
 * event, and each event runs UpdateAdsMobile. The index of the picture shown is kept in the
 * button's name, where OnClickButton reads it back.
 */
#include "publisher/Kesh_SmallAds.h"

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/ui/Image.h"
#include "publisher/Kesh_Controller.h"
#include "publisher/PromotionName.h"
#include "state/GameEvents.h"

namespace Kesh {

namespace {

const std::string kPrefix = "mas ";

}  // namespace

void Kesh_SmallAds::Awake() {
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
        engine::GameObject* child = gameObject().GetChild(i);
        if (child->name == "Web") adsWeb = child;
        else if (child->name == "Mobile") adsMobile = child;
        else continue;
        // Slots stay hidden one by one until UpdateAdsMobile has a picture for them, so enabling
        // the parent alone shows no blank slot.
        for (std::size_t k = 0; k < child->childCount(); ++k) child->GetChild(k)->SetActive(false);
        child->SetActive(false);
    }
}

void Kesh_SmallAds::OnEnable() {
    // The callback captures this object, so the handle is kept for OnDisable to remove it.
    listener_ = Kesh_Controller::OnAdsSmallMobileChange.AddListener([this] { UpdateAdsMobile(); });
    auto* kc = Kesh_Controller::instance.get();
    // Without a controller the strip is allowed, but it stays blank until a list exists.
    bool allowed = !kc || kc->googleAds.hasAds();
    if (!adsMobile) return;
    adsMobile->SetActive(allowed);
    // Catches up with a picture that arrived while the strip was disabled, since no event is
    // repeated for it.
    if (allowed) UpdateAdsMobile();
}

void Kesh_SmallAds::OnDisable() {
    Kesh_Controller::OnAdsSmallMobileChange.RemoveListener(listener_);
    listener_ = 0;
}

void Kesh_SmallAds::UpdateAdsMobile() {
    if (!adsMobile) return;
    const auto& list = Kesh_Controller::adsImageSmallMobile;
    if (!list || list->sprites.empty()) return;
    if (list->current < 0 || std::size_t(list->current) >= list->sprites.size()) return;
    const auto& picture = list->sprites[std::size_t(list->current)];
    // The rotation can stop on an entry whose picture is still missing; the previous promotion
    // then stays up.
    if (picture.empty()) return;
    std::string name = kPrefix + std::to_string(list->current);
    bool shown = false;
    for (std::size_t i = 0; i < adsMobile->childCount(); ++i) {
        engine::GameObject* slot = adsMobile->GetChild(i);
        if (slot->childCount() == 0) continue;
        engine::GameObject* button = slot->GetChild(0);
        // A matching name means the slot already shows this entry. Skipping it also keeps the
        // event below from being emitted again for an unchanged strip.
        if (button->name == name) continue;
        if (auto* img = button->GetComponent<engine::Image>()) img->sprite = picture;
        button->name = name;
        slot->SetActive(true);
        shown = true;
    }
    if (shown) engine::EventLog::Emit(events::PromoShown, {{"widget", "small"}, {"entry", list->current}});
}

void Kesh_SmallAds::OnClickButton(engine::GameObject* button) {
    if (!button) return;
    // The name decides the link, not the list's current index, which may already have moved on
    // while the old picture is still visible. "mas 3" gives index 3, and "mas 3 x" does too
    // because the text after the second blank is ignored.
    std::string_view name = button->name;
    // "mas" and a number, split at the blank.
    auto blank = name.find(' ');
    if (blank == std::string_view::npos || name.substr(0, blank) != "mas") return;
    std::string_view rest = name.substr(blank + 1);
    auto index = ParseIndex(rest.substr(0, rest.find(' ')));
    const auto& list = Kesh_Controller::adsImageSmallMobile;
    if (!index || !list || *index >= list->links.size()) return;
    if (auto* kc = Kesh_Controller::instance.get()) kc->OpenLink(list->links[*index]);
}

template <class V>
void Kesh_SmallAds::Describe(V& v) {
    v.Hidden("adsWeb", adsWeb)
     .Hidden("adsMobile", adsMobile);
}
ENGINE_FIELDS_OF(Kesh_SmallAds)

}  // namespace Kesh
