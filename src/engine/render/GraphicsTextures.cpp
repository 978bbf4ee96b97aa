// Textures: uploads kept per image and drawing them.
#include "engine/render/Graphics.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsImpl.h"

namespace engine {

// --- textures ---

SDL_Texture* Graphics::Upload(const Texture& texture) {
    if (texture.empty() || !renderer_) return nullptr;
    auto image = texture.image();
    auto& uploads = impl_->uploads;
    // Keyed by image id, so textures that share an image share one upload.
    auto it = uploads.find(image->id);
    SDL_Texture* tex = nullptr;
    if (it != uploads.end()) {
        tex = it->second.texture;
    } else {
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->width,
                                image->height);
        if (!tex) {
            Log::Warning("texture upload failed (", image->width, "x", image->height, "): ", SDL_GetError());
            // The null entry makes later calls return null at once, without another attempt or
            // warning.
            uploads[image->id] = {image, nullptr};
            return nullptr;
        }
        // The last argument is the bytes per row: four per pixel with no padding, so 100 pixels
        // make 400.
        SDL_UpdateTexture(tex, nullptr, image->rgba.data(), image->width * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        uploads[image->id] = {image, tex};
        // Pictures nobody holds any more give their renderer memory back now and then.
        if (uploads.size() > impl_->uploadsAtLastPurge * 2 + 16) {
            for (auto u = uploads.begin(); u != uploads.end();) {
                if (u->second.image.expired()) {
                    if (u->second.texture) SDL_DestroyTexture(u->second.texture);
                    u = uploads.erase(u);
                } else {
                    ++u;
                }
            }
            impl_->uploadsAtLastPurge = uploads.size();
        }
    }
    // Applied on each call, so a changed smooth setting reaches a texture uploaded earlier.
    if (tex) SDL_SetTextureScaleMode(tex, image->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return tex;
}

void Graphics::DrawTexture(const Texture& texture, Rect dest, const TextureDraw& o) {
    if (texture.empty() || dest.w == 0 || dest.h == 0) return;
    float reach = std::abs(dest.w) + std::abs(dest.h);  // covers any rotation about any pivot inside
    if (o.rotation == 0 ? !Visible(dest.x, dest.y, dest.xMax(), dest.yMax())
                        : !Visible(dest.x - reach, dest.y - reach, dest.xMax() + reach, dest.yMax() + reach))
        return;
    SDL_Texture* tex = Upload(texture);
    if (!tex) return;
    // The copy below bypasses the batch, so earlier shapes are drawn first to keep the order.
    Flush();
    SDL_Color c = ToSdl(o.tint, impl_->opacity());
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    // Left unset without a source, in which case SDL gets null and draws the whole texture.
    SDL_Rect src;
    if (o.source) {
        src = {int(std::lround(o.source->x)), int(std::lround(o.source->y)), int(std::lround(o.source->w)),
               int(std::lround(o.source->h))};
    }
    SDL_FRect dst{dest.x, dest.y, dest.w, dest.h};
    int flip = (o.flipX ? SDL_FLIP_HORIZONTAL : 0) | (o.flipY ? SDL_FLIP_VERTICAL : 0);
    if (o.rotation == 0 && flip == 0) {
        SDL_RenderCopyF(renderer_, tex, o.source ? &src : nullptr, &dst);
    } else {
        // The pivot is measured in pixels from the top left corner of dest, and defaults to its
        // centre.
        SDL_FPoint pivot{dest.w * 0.5f, dest.h * 0.5f};
        if (o.pivot) pivot = {o.pivot->x, o.pivot->y};
        // SDL turns clockwise for positive angles; the minus sign makes a positive rotation run
        // counterclockwise on screen.
        SDL_RenderCopyExF(renderer_, tex, o.source ? &src : nullptr, &dst, -o.rotation, &pivot,
                          SDL_RendererFlip(flip));
    }
}

}  // namespace engine
