// The pointer cursor the game asks for (hover helpers show a hand over links). The platform
// layer reads it once per frame and applies it to the window; headless runs just keep it.
#pragma once

#include <cstdint>

namespace engine {

enum class CursorShape { Default, Hand };

class Cursor {
public:
    static void Set(CursorShape shape);
    static void SetDefault() { Set(CursorShape::Default); }
    static void SetHand() { Set(CursorShape::Hand); }
    // The shape asked for last (Default without a UI module).
    static CursorShape current();
    // Grows with every change, so the platform applies a shape only when it changed.
    static uint64_t changeCount();
};

}  // namespace engine
