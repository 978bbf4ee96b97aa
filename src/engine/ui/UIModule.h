// Runs the UI of an application: finds the active canvases, lays them out for the current
// screen size, draws them over the world through the render module (or into any painter, for
// headless pictures), answers raycasts and owns the event system and the cursor state.
// Without a render module, layout and events still work at a size set for headless runs.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Vector.h"
#include "engine/ui/Cursor.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class GameObject;
class Graphics;
class Selectable;
struct Rect;

class UIModule : public EngineModule {
public:
    static constexpr Vec2 kDefaultScreenSize{1280, 720};
    // Where the UI overlay sits among the render module's overlays (above the world's).
    static constexpr int kOverlayOrder = 1000;

    // One laid-out element, in draw order (canvases by sortingOrder, then parents before
    // children in child order).
    struct Node {
        GameObject* object = nullptr;
        UIFrame frame;
        Affine2 toScreen;           // element space to screen pixels
        float alpha = 1;            // product of the canvas groups above
        bool blocksRaycasts = true;  // no group above turns raycasts off
        bool clipped = false;       // a mask above (or on it) limits it to clip
        float clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // screen pixels
        bool masks = false;         // carries a running RectMask itself
        size_t end = 0;             // index after its last descendant
    };

    UIModule();
    ~UIModule() override;
    UIModule(const UIModule&) = delete;
    UIModule& operator=(const UIModule&) = delete;

    // The module of the current application (null when it has none).
    static UIModule* Current();

    EventSystem& events() { return *events_; }

    // Lay out at the end of frames that drew nothing (headless runs stay current for widgets
    // that update their parts on layout). Simulations that nobody looks at turn it off; every
    // query (raycasts, lookups by name) lays out first anyway.
    bool layoutEveryFrame = true;

    // The size canvases lay out for: a size set here wins (headless runs), else the render
    // module's output, else the size of the last painter drawn into, else 1280 x 720.
    void SetScreenSize(Vec2 pixels) { screenSizeOverride_ = pixels; }
    void ClearScreenSize() { screenSizeOverride_.reset(); }
    Vec2 screenSize() const;
    // Dots per inch of the screen (desktop displays are taken at the 160 of a medium-density phone).
    float screenDpi = 160;

    // Lays out every active canvas now and returns the elements in draw order.
    const std::vector<Node>& Layout();
    // The last layout, refreshed first.
    const std::vector<Node>& LaidOutNodes() const;
    // Lays out and draws every active canvas (the overlay calls this each rendered frame).
    void Draw(Graphics& graphics);
    // The topmost object under a screen point whose graphic takes pointers, or null.
    GameObject* Raycast(Vec2 screenPx) const;
    // Active root canvases in draw order.
    std::vector<Canvas*> ActiveCanvases() const;
    // Running selectables on screen, in draw order.
    std::vector<Selectable*> ActiveSelectables() const;

    // Cursor state (read by the platform layer through Cursor).
    void SetCursorShape(CursorShape shape);
    CursorShape cursorShape() const { return cursor_; }
    uint64_t cursorChanges() const { return cursorChanges_; }

    // Frame hooks: the overlay is registered with the render module once it exists; a frame
    // that drew no UI (headless, rendering off) still ends with a layout pass, so widget
    // states and rectangles stay current for game code and state dumps.
    void BeginFrame() override;
    void ModuleAdded(EngineModule& added) override;
    void Render() override;
    void EndFrame() override;

private:
    void Rebuild(std::vector<Node>& out) const;
    void Visit(GameObject& o, const UIFrame& parent, const Affine2& canvasToScreen, float alpha, bool blocks,
               const Node* clipFrom, std::vector<Node>& out) const;
    void AttachToRenderer();

    std::unique_ptr<EventSystem> events_;
    std::optional<Vec2> screenSizeOverride_;
    mutable std::optional<Vec2> drawnSize_;
    mutable std::vector<Node> nodes_;
    CursorShape cursor_ = CursorShape::Default;
    uint64_t cursorChanges_ = 0;
    bool attached_ = false;
    bool drewThisFrame_ = false;
    // Read by the overlay: the render module may outlive this module at shutdown.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace engine
