// Clip rectangles and opacity groups.
#include "engine/render/Graphics.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsImpl.h"

namespace engine {

// --- clipping and opacity ---

void Graphics::ApplyClip() {
    if (!renderer_) return;
    if (impl_->clips.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    Rect r = impl_->clips.back();
    // Rounds outwards to keep partly covered pixels: 10.4 to 20.2 becomes 10 to 21.
    int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    int x1 = int(std::ceil(r.xMax())), y1 = int(std::ceil(r.yMax()));
    SDL_Rect sr{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &sr);
}

void Graphics::PushClip(Rect rect) {
    // Shapes already batched belong to the previous clip, so they must be sent before it changes.
    Flush();
    // Each entry holds the full intersection, so PopClip restores the outer clip just by removing
    // the last one.
    if (!impl_->clips.empty()) rect = rect.Intersect(impl_->clips.back());
    if (rect.w < 0) rect.w = 0;
    if (rect.h < 0) rect.h = 0;
    impl_->clips.push_back(rect);
    ApplyClip();
}

void Graphics::PopClip() {
    if (impl_->clips.empty()) {
        Log::Warning("Graphics::PopClip without a matching PushClip");
        return;
    }
    Flush();
    impl_->clips.pop_back();
    ApplyClip();
}

std::optional<Rect> Graphics::clip() const {
    if (impl_->clips.empty()) return std::nullopt;
    return impl_->clips.back();
}

// Stores the product with the opacity below, so 0.5 inside 0.5 gives 0.25. No flush is needed,
// because each vertex gets its final alpha when it is added.
void Graphics::PushOpacity(float opacity) { impl_->opacities.push_back(impl_->opacity() * Clamp01(opacity)); }

void Graphics::PopOpacity() {
    if (impl_->opacities.empty()) {
        Log::Warning("Graphics::PopOpacity without a matching PushOpacity");
        return;
    }
    impl_->opacities.pop_back();
}

float Graphics::opacity() const { return impl_->opacity(); }

// Called after a shape's indices are in, so a flush here does not split it.
void Graphics::MaybeFlush() {
    // Bounded batches keep the scratch memory small; the order of drawing is unaffected.
    if (impl_->vertices.size() > 16384) Flush();
}

}  // namespace engine
