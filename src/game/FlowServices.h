// The services the level flow uses when they are there: the sound manager and the
// publisher's ads (both absent in some tests and tools).
#pragma once

#include "audio/SoundManagerKesh.h"
#include "publisher/Kesh_Controller.h"

inline SoundManagerKesh* Sound() { return SoundManagerKesh::instance.get(); }

inline Kesh::GoogleMobile_Ads* Ads() {
    Kesh::Kesh_Controller* kc = Kesh::Kesh_Controller::instance.get();
    return kc ? &kc->googleAds : nullptr;
}
