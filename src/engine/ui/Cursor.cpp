/*
 * Forwards cursor requests and queries to the current UI module; without one, a request is dropped
 * and the reads give defaults.
 */
#include "engine/ui/Cursor.h"

#include "engine/ui/UIModule.h"

namespace engine {

void Cursor::Set(CursorShape shape) {
    if (UIModule* ui = UIModule::Current()) ui->SetCursorShape(shape);
}

CursorShape Cursor::current() {
    UIModule* ui = UIModule::Current();
    return ui ? ui->cursorShape() : CursorShape::Default;
}

uint64_t Cursor::changeCount() {
    UIModule* ui = UIModule::Current();
    return ui ? ui->cursorChanges() : 0;
}

}  // namespace engine
