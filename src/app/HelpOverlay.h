// The help overlay: F1 or the pad's Back (the help action) on any screen shows every action
// with the keys and pad inputs it is bound to now; the same key, Escape or the menu's back
// and select close it. Opened during a race it pauses the race first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/EngineModule.h"

namespace engine {
class Graphics;
class Input;
class RenderModule;
}  // namespace engine

namespace app {

class HelpOverlay final : public engine::EngineModule {
public:
    HelpOverlay(engine::Input& input, engine::RenderModule* render);
    ~HelpOverlay() override;

    void BeginFrame() override;

    bool visible() const { return visible_; }
    void Show(bool show);

    struct Row {
        std::string action, keys, pad;
    };
    // What the overlay lists, from the bindings as they are now (and the connected pad's model).
    std::vector<Row> Rows() const;

private:
    void Draw(engine::Graphics& g);

    engine::Input& input_;
    engine::RenderModule* render_;
    int overlayId_ = 0;
    bool visible_ = false;
};

}  // namespace app
