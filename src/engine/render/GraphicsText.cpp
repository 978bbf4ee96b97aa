// Text: fonts, measuring and wrapping, cached line textures.
#include "engine/render/Graphics.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsImpl.h"

namespace engine {

// --- text ---

void Graphics::SetFontFiles(std::string regular, std::string bold) {
    // Open fonts and cached line textures both come from the old files. The text cache key holds
    // size, weight and text but no path, so a kept entry would go on showing the old typeface.
    for (auto& [k, f] : impl_->fonts)
        if (f) TTF_CloseFont(f);
    impl_->fonts.clear();
    for (auto& e : impl_->lru)
        if (e.line.texture) SDL_DestroyTexture(e.line.texture);
    impl_->lru.clear();
    // The index holds iterators into the list just emptied, so the two are cleared together.
    impl_->textIndex.clear();
    impl_->regularPath = std::move(regular);
    impl_->boldPath = std::move(bold);
    // New paths get a fresh chance to log their first failure.
    impl_->fontFailed[0] = impl_->fontFailed[1] = false;
}

// Returns the open font for a style, or null if SDL_ttf or the file fails. The pointer is owned by
// the font table and may be closed by a later call for a size not yet open, so fetch it again
// rather than store it.
TTF_Font* Graphics::Font(const FontStyle& style) {
    if (!impl_->ttfReady) {
        if (TTF_Init() != 0) {
            if (!impl_->fontFailed[0]) Log::Warning("text disabled: TTF_Init failed: ", TTF_GetError());
            // Setting both flags keeps this warning to one, though TTF_Init is tried again on the
            // next call.
            impl_->fontFailed[0] = impl_->fontFailed[1] = true;
            return nullptr;
        }
        impl_->ttfReady = true;
    }
    int px = std::max(1, int(std::lround(style.size)));
    // Pixel size and weight share one integer: size 15.6 rounds to 16, giving 32 for regular and
    // 33 for bold.
    int key = px * 2 + (style.bold ? 1 : 0);
    auto it = impl_->fonts.find(key);
    if (it != impl_->fonts.end()) return it->second;
    // Zooming text asks for a new size every frame: keep the set of open fonts bounded.
    if (impl_->fonts.size() >= 48) {
        // Everything goes at once, the failed (null) entries included. Line textures already
        // rendered stay valid, as they don't depend on an open font.
        for (auto& [k, f] : impl_->fonts)
            if (f) TTF_CloseFont(f);
        impl_->fonts.clear();
    }
    const std::string& path = style.bold ? impl_->boldPath : impl_->regularPath;
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) {
        bool& failed = impl_->fontFailed[style.bold ? 1 : 0];
        if (!failed) Log::Warning("cannot open font ", path, ": ", TTF_GetError());
        failed = true;
    }
    impl_->fonts[key] = f;  // a failed open is remembered too, so it is not retried each frame
    return f;
}

// Width in pixels of text without tabs. The copy is needed because SDL_ttf wants a terminated
// string and a view need not end in a zero.
float Graphics::SegmentWidth(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    std::string s(text);
    TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return float(w);
}

// Measures a line with its tab stops. DrawText advances its cursor by the same arithmetic, so a
// change here must be made there too or aligned text will shift.
float Graphics::LineWidth(TTF_Font* font, std::string_view line, const FontStyle& style) {
    if (line.find('\t') == std::string_view::npos) return SegmentWidth(font, line);
    float tab = std::max(1.f, SegmentWidth(font, " ") * float(std::max(1, style.tabSpaces)));
    float x = 0;
    size_t start = 0;
    while (true) {
        size_t t = line.find('\t', start);
        x += SegmentWidth(font, line.substr(start, t == std::string_view::npos ? std::string_view::npos : t - start));
        if (t == std::string_view::npos) break;
        // Moves to the next stop strictly past x: with stops every 40 pixels, 25 goes to 40 and 40
        // goes to 80. The small term makes a width that rounding left just under a stop count as
        // on it.
        x = (std::floor(x / tab + 1e-4f) + 1) * tab;
        start = t + 1;
    }
    return x;
}

// Splits at newlines, then wraps each paragraph that is too wide. The result has at least one
// line: empty text gives one empty line, and "a\n" gives "a" and an empty one. Callers rely on
// this when they compute size() - 1.
std::vector<std::string> Graphics::LayoutLines(std::string_view text, const FontStyle& style, float maxWidth) {
    std::vector<std::string> lines;
    TTF_Font* font = Font(style);
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Text with CRLF line ends would otherwise carry a stray carriage return into measuring
        // and rendering.
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (!style.wrap || maxWidth <= 0 || !font || LineWidth(font, para, style) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            // Greedy word wrap; a word wider than the box stays whole on its own line.
            std::string current;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
                // The test on current lets the first word of a line in whatever its width, so an
                // overlong word cannot push out an empty line before it.
                if (!current.empty() && LineWidth(font, candidate, style) > maxWidth) {
                    lines.push_back(current);
                    current = std::string(word);
                } else {
                    current = std::move(candidate);
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            // The loop pushes a line when the next word overflows it, so the last one is still
            // waiting here.
            lines.push_back(current);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

float Graphics::LineHeight(const FontStyle& style) {
    TTF_Font* font = Font(style);
    // An estimate, so that layouts keep a plausible height when no font can be opened.
    if (!font) return style.size * 1.2f * style.lineSpacing;
    return float(TTF_FontLineSkip(font)) * style.lineSpacing;
}

Vec2 Graphics::MeasureText(std::string_view text, const FontStyle& style, float maxWidth) {
    TTF_Font* font = Font(style);
    if (!font || text.empty()) return {0, 0};
    auto lines = LayoutLines(text, style, maxWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, LineWidth(font, l, style));
    float lh = float(TTF_FontLineSkip(font));
    // Line spacing applies between lines and not after the last: height 20, skip 22, spacing 1.5
    // and three lines give 20 + 2 * 33 = 86. DrawText computes its total the same way.
    float h = lines.empty() ? 0 : float(TTF_FontHeight(font)) + lh * style.lineSpacing * float(lines.size() - 1);
    return {w, h};
}

// Returns the Impl::TextLine for a segment, rendering it on a miss. The font must be the one Font
// gives for this style, since the key is built from the style alone. The cache owns the texture,
// and the pointer holds until the entry is evicted, so use it before asking for more lines.
const void* Graphics::CachedLine(TTF_Font* font, std::string_view segment, const FontStyle& style) {
    // Glyphs render white and take their colour from the texture's colour mod, so one cached
    // line serves every colour (fading and flashing text do not churn the cache).
    std::string key;
    key.reserve(segment.size() + 8);
    // Rounded exactly as in Font, so sizes that share a font share their textures too.
    key += std::to_string(std::max(1, int(std::lround(style.size))));
    key += style.bold ? 'b' : 'r';
    key += '|';
    key += segment;
    auto& index = impl_->textIndex;
    auto& lru = impl_->lru;
    auto it = index.find(key);
    if (it != index.end()) {
        // Splicing moves the node to the front without invalidating the iterator kept in the
        // index.
        lru.splice(lru.begin(), lru, it->second);
        return &it->second->line;
    }
    std::string s(segment);
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
    Impl::TextLine line;
    if (surf) {
        line.texture = SDL_CreateTextureFromSurface(renderer_, surf);
        line.w = surf->w;
        line.h = surf->h;
        SDL_FreeSurface(surf);
        if (line.texture) SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    } else {
        Log::Debug("text render failed: ", TTF_GetError());
    }
    // A failed render is stored as well, with a null texture, so it is not tried again while it
    // stays in the cache.
    lru.push_front({key, line});
    index[key] = lru.begin();
    while (lru.size() > kTextCacheLimit) {
        auto& last = lru.back();
        if (last.line.texture) SDL_DestroyTexture(last.line.texture);
        // The index entry goes before the node, as the key is read from that node.
        index.erase(last.key);
        lru.pop_back();
    }
    return &lru.front().line;
}

void Graphics::DrawText(std::string_view text, Rect box, const FontStyle& style) {
    if (text.empty() || !renderer_) return;
    TTF_Font* font = Font(style);
    if (!font) return;
    float op = impl_->opacity();
    SDL_Color c = ToSdl(style.color, op);
    if (c.a == 0) return;
    auto lines = LayoutLines(text, style, box.w);
    float lh = float(TTF_FontLineSkip(font)) * style.lineSpacing;
    float total = float(TTF_FontHeight(font)) + lh * float(lines.size() - 1);
    float y = box.y;
    // Text taller than the box gives a negative offset and sticks out equally above and below.
    if (style.vAlign == VAlign::Middle) y = box.y + (box.h - total) * 0.5f;
    else if (style.vAlign == VAlign::Bottom) y = box.yMax() - total;
    // Text is copied straight to the renderer, so shapes batched earlier must go out first to stay
    // beneath it.
    Flush();
    float tab = std::max(1.f, SegmentWidth(font, " ") * float(std::max(1, style.tabSpaces)));
    for (auto& line : lines) {
        // The wide sideways margin is there because an unwrapped line or an overlong word can
        // reach past the box; the culling is mainly vertical.
        if (!Visible(box.x - 4096, y, box.xMax() + 4096, y + lh)) {
            y += lh;
            continue;
        }
        float w = LineWidth(font, line, style);
        float x = box.x;
        if (style.hAlign == HAlign::Center) x = box.x + (box.w - w) * 0.5f;
        else if (style.hAlign == HAlign::Right) x = box.xMax() - w;
        // Whole pixels keep glyphs crisp (no resampling blur).
        x = std::round(x);
        // The rounded value is kept apart from y so the error does not add up: steps of 20.4 land
        // on 0, 20, 41, 61.
        float ly = std::round(y);
        float cursor = 0;
        size_t start = 0;
        std::string_view lv = line;
        while (true) {
            size_t t = lv.find('\t', start);
            std::string_view seg = lv.substr(start, t == std::string_view::npos ? std::string_view::npos : t - start);
            if (!seg.empty()) {
                auto* tl = static_cast<const Impl::TextLine*>(CachedLine(font, seg, style));
                if (tl->texture) {
                    // Set on every draw, because the shared texture still carries the colour and
                    // alpha of its last use.
                    SDL_SetTextureColorMod(tl->texture, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(tl->texture, c.a);
                    SDL_FRect dst{x + cursor, ly, float(tl->w), float(tl->h)};
                    SDL_RenderCopyF(renderer_, tl->texture, nullptr, &dst);
                }
                // Advances by the measured width, not the texture's, to agree with LineWidth; it
                // also moves on when the segment failed to render.
                cursor += SegmentWidth(font, seg);
            }
            if (t == std::string_view::npos) break;
            cursor = (std::floor(cursor / tab + 1e-4f) + 1) * tab;
            start = t + 1;
        }
        y += lh;
    }
}

// Counts failed renders too, since they hold an entry like the others.
size_t Graphics::textCacheSize() const { return impl_->lru.size(); }

}  // namespace engine
