/*
 * Flattens the active canvases into a list of nodes in draw order, then walks it forwards to draw
 * or backwards to find what lies under a point. Rebuild fills the list by running Visit on each
 * root canvas, and drawing, raycasts and selectable lookups rebuild it first. They share nodes_,
 * which const queries overwrite too, so code that calls into graphics works on its own copy. The
 * frame hooks register Draw as an overlay once a renderer exists and lay out at the end of frames
 * that drew nothing.
 */
#include "engine/ui/UIModule.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/AffineMath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// The dynamic_cast also accepts classes derived from T; disabled components and those on inactive
// objects don't count.
template <class T>
bool HasRunning(const GameObject& o) {
    for (auto& c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return true;
    return false;
}

// Finds the outermost running canvases below o, in depth-first order.
void FindRootCanvases(GameObject& o, std::vector<Canvas*>& out) {
    // Checking the object's own flag is enough: the walk starts at scene roots, so an inactive
    // ancestor has already stopped it.
    if (!o.activeSelf()) return;
    for (Canvas* c : o.GetComponents<Canvas>())
        if (c->isActiveAndEnabled()) {
            // Stopping here keeps nested canvases out of the root list; Visit later reaches their
            // objects as ordinary children. A disabled canvas does not stop the search, so a
            // running one further down can still become a root.
            out.push_back(c);
            return;
        }
    for (size_t i = 0; i < o.childCount(); ++i) FindRootCanvases(*o.GetChild(i), out);
}

}  // namespace

UIModule::UIModule() : events_(std::make_unique<EventSystem>(*this)) {}

UIModule::~UIModule() = default;

UIModule* UIModule::Current() {
    Application* app = Application::Current();
    return app ? app->GetModule<UIModule>() : nullptr;
}

Vec2 UIModule::screenSize() const {
    if (screenSizeOverride_) return *screenSizeOverride_;
    if (Application* app = Application::Current())
        if (RenderModule* r = app->GetModule<RenderModule>(); r && r->ok()) {
            Vec2 s = r->outputSize();
            // A renderer with an empty output falls through to the next source, so canvases are
            // not laid out for zero size.
            if (s.x > 0 && s.y > 0) return s;
        }
    if (drawnSize_) return *drawnSize_;
    return kDefaultScreenSize;
}

std::vector<Canvas*> UIModule::ActiveCanvases() const {
    std::vector<Canvas*> out;
    Application* app = Application::Current();
    if (!app) return out;
    SceneManager& sm = app->scenes();
    for (auto& scene : sm.loadedScenes())
        for (auto& root : scene->roots()) FindRootCanvases(*root, out);
    for (auto& root : sm.persistentScene().roots()) FindRootCanvases(*root, out);
    // Stability matters for ties: canvases found with orders 0, 5, 0 come out as first, third,
    // second. Persistent canvases were added last, so on equal order they draw above those of the
    // loaded scenes.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Appends o and then its active descendants, depth first. The caller has already checked that o is
// active and run its layout listeners, because frame must reflect what they changed.
void UIModule::Visit(GameObject& o, const UIFrame& frame, const Affine2& canvasToScreen, float alpha, bool blocks,
                     const Node* clipFrom, std::vector<Node>& out) const {
    // Groups on this object apply to it and everything below.
    bool reset = false;
    float ownAlpha = 1;
    bool ownBlocks = true;
    for (CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        ownAlpha *= Clamp01(g->alpha);
        ownBlocks = ownBlocks && g->blocksRaycasts;
        reset = reset || g->ignoreParentGroups;
    }
    Node n;
    n.object = &o;
    n.frame = frame;
    n.toScreen = canvasToScreen * frame.toCanvas;
    // With 0.5 inherited and 0.8 from its own groups a node gets 0.4; if one of those groups
    // ignores its parents, it gets 0.8.
    n.alpha = (reset ? 1.f : alpha) * ownAlpha;
    n.blocksRaycasts = (reset ? true : blocks) && ownBlocks;
    if (clipFrom && clipFrom->clipped) {
        n.clipped = true;
        n.clipX0 = clipFrom->clipX0;
        n.clipY0 = clipFrom->clipY0;
        n.clipX1 = clipFrom->clipX1;
        n.clipY1 = clipFrom->clipY1;
    }
    if (HasRunning<RectMask>(o)) {
        n.masks = true;
        // A rotated element can have its extremes at any corner, so all four are transformed. The
        // clip is their axis-aligned bounding box, not the rotated shape itself.
        Vec2 a = n.toScreen.Apply(frame.rect.min()), b = n.toScreen.Apply(frame.rect.max());
        Vec2 c = n.toScreen.Apply({frame.rect.xMin(), frame.rect.yMax()}), d = n.toScreen.Apply({frame.rect.xMax(), frame.rect.yMin()});
        float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
        float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
        if (n.clipped) {
            x0 = std::max(x0, n.clipX0);
            y0 = std::max(y0, n.clipY0);
            x1 = std::min(x1, n.clipX1);
            y1 = std::min(y1, n.clipY1);
        }
        n.clipped = true;
        n.clipX0 = x0;
        n.clipY0 = y0;
        // A mask outside the inherited clip must give an empty area, not a negative one: clip 0 to
        // 100 and mask 150 to 200 leave x0 = 150 and x1 = 100, which becomes 150 to 150.
        n.clipX1 = std::max(x0, x1);
        n.clipY1 = std::max(y0, y1);
    }
    size_t index = out.size();
    out.push_back(n);
    for (size_t i = 0; i < o.childCount(); ++i) {
        GameObject& child = *o.GetChild(i);
        if (!child.activeSelf()) continue;
        // Widgets bring their parts up to date before the parts are placed.
        for (auto& c : child.components())
            if (c->isActiveAndEnabled())
                if (auto* l = dynamic_cast<LayoutListener*>(c.get())) l->OnLayout();
        UIFrame cf = RectTransform::ChildFrame(frame, child.GetComponent<RectTransform>(), child.transform);
        Node parentCopy = out[index];  // out may grow and move
        Visit(child, cf, canvasToScreen, parentCopy.alpha, parentCopy.blocksRaycasts, &parentCopy, out);
    }
    // Known only after the recursion: a node at index 3 with two descendants ends at 6. Draw
    // relies on this to drop the node's clip.
    out[index].end = out.size();
}

void UIModule::Rebuild(std::vector<Node>& out) const {
    out.clear();
    for (Canvas* canvas : ActiveCanvases()) {
        GameObject& root = canvas->gameObject();
        for (auto& c : root.components())
            if (c->isActiveAndEnabled())
                if (auto* l = dynamic_cast<LayoutListener*>(c.get())) l->OnLayout();
        // Groups above a canvas (on plain parent objects) still apply to it.
        float alpha = root.parent() ? CanvasGroup::AlphaOf(*root.parent()) : 1.f;
        bool blocks = root.parent() ? CanvasGroup::BlocksRaycasts(*root.parent()) : true;
        Visit(root, canvas->RootFrame(), canvas->CanvasToScreen(), alpha, blocks, nullptr, out);
    }
}

const std::vector<UIModule::Node>& UIModule::Layout() {
    Rebuild(nodes_);
    return nodes_;
}

const std::vector<UIModule::Node>& UIModule::LaidOutNodes() const {
    Rebuild(nodes_);
    return nodes_;
}

void UIModule::Draw(Graphics& g) {
    Vec2 size = g.size();
    // Recorded before the rebuild, since screenSize may fall back to it during this very layout.
    if (size.x > 0 && size.y > 0) drawnSize_ = size;
    // Graphics draw from a copy: a graphic that asks for a layout must not pull the list away.
    Rebuild(nodes_);
    const std::vector<Node> nodes = nodes_;
    drewThisFrame_ = true;
    std::vector<size_t> clipEnds;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Nested masks can end at the same index, so several clips may have to go before one node
        // is drawn.
        while (!clipEnds.empty() && i >= clipEnds.back()) {
            g.PopClip();
            clipEnds.pop_back();
        }
        const Node& n = nodes[i];
        if (n.masks) {
            g.PushClip({n.clipX0, n.clipY0, n.clipX1 - n.clipX0, n.clipY1 - n.clipY0});
            clipEnds.push_back(n.end);
        }
        // Skips this node's graphics but not its children: a group below that ignores its parents
        // may be visible again. The clip is pushed before this test so that such children stay
        // masked.
        if (n.alpha <= 0) continue;
        float ppu = n.frame.canvas ? n.frame.canvas->scaleFactor() : 1.f;
        for (auto& c : n.object->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* graphic = dynamic_cast<Graphic*>(c.get())) {
                UIDrawContext ctx{g, n.frame, n.toScreen, ppu, n.alpha};
                graphic->Draw(ctx);
            }
        }
    }
    // Masks whose subtree reaches the end of the list have end equal to nodes.size(), an index the
    // loop above never visits.
    while (!clipEnds.empty()) {
        g.PopClip();
        clipEnds.pop_back();
    }
}

GameObject* UIModule::Raycast(Vec2 px) const {
    Rebuild(nodes_);
    const std::vector<Node> nodes = nodes_;  // hit tests may lay out again
    // Last drawn is topmost, so nodes, and the components within a node, are tried in reverse draw
    // order.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const Node& n = *it;
        if (!n.blocksRaycasts) continue;
        if (n.clipped && !(px.x >= n.clipX0 && px.x < n.clipX1 && px.y >= n.clipY0 && px.y < n.clipY1)) continue;
        Vec2 local = ui_math::Inverse(n.toScreen).Apply(px);
        auto& comps = n.object->components();
        for (auto c = comps.rbegin(); c != comps.rend(); ++c) {
            if (!(*c)->isActiveAndEnabled()) continue;
            auto* graphic = dynamic_cast<Graphic*>(c->get());
            if (graphic && graphic->raycastTarget && graphic->HitTest(local, n.frame.rect)) return n.object;
        }
    }
    return nullptr;
}

std::vector<Selectable*> UIModule::ActiveSelectables() const {
    std::vector<Selectable*> out;
    for (const Node& n : LaidOutNodes())
        for (Selectable* s : n.object->GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) out.push_back(s);
    return out;
}

void UIModule::SetCursorShape(CursorShape shape) {
    if (shape == cursor_) return;
    cursor_ = shape;
    ++cursorChanges_;
}

void UIModule::AttachToRenderer() {
    if (attached_) return;
    Application* app = Application::Current();
    RenderModule* r = app ? app->GetModule<RenderModule>() : nullptr;
    if (!r) return;
    // The weak pointer does not keep alive_ going: it expires with this module, and the overlay
    // then returns without touching the captured this.
    std::weak_ptr<char> alive = alive_;
    r->AddOverlay(kOverlayOrder, [this, alive](Graphics& g) {
        if (!alive.expired()) Draw(g);
    });
    attached_ = true;
}

void UIModule::BeginFrame() {
    AttachToRenderer();
    // Attached it stays attached; without a renderer it waits for one (ModuleAdded wakes it).
    Rest(kBeginFrame);
}

void UIModule::ModuleAdded(EngineModule& added) {
    if (!attached_ && dynamic_cast<RenderModule*>(&added)) Wake(kBeginFrame);
}

void UIModule::Render() { AttachToRenderer(); }

void UIModule::EndFrame() {
    // A Draw into any painter counts as this frame's layout; the flag is cleared afterwards so the
    // next frame is judged afresh.
    if (!drewThisFrame_ && layoutEveryFrame) Rebuild(nodes_);
    drewThisFrame_ = false;
}

}  // namespace engine
