// The preloader's loading animation: a row of dots that pulse one after another until the
// trigger "done", after which they light up together and stay.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

class PreloaderDots : public engine::ComponentOf<PreloaderDots, engine::Behaviour> {
public:
    ENGINE_COMPONENT(PreloaderDots)

    std::vector<engine::Ref<engine::Image>> dots;
    float period = 0.9f;  // seconds for one wave across the row
    bool done = false;

    void SetTrigger(const std::string& trigger);

    void Update() override;
    ENGINE_FIELDS

private:
    double phase_ = 0;
};
