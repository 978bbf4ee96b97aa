/*
 * Hands a click on the logo to the live controller, which opens the store search; without a
 * controller nothing happens.
 */
#include "publisher/Kesh_LogoButton.h"

#include "engine/core/FieldDescription.h"
#include "publisher/Kesh_Controller.h"

namespace Kesh {

void Kesh_LogoButton::OnClickButton() {
    if (auto* kc = Kesh_Controller::instance.get()) kc->OpenLogoGameLink();
}

template <class V>
void Kesh_LogoButton::Describe(V& v) {
    v.Hidden("logoDunmarch", logoDunmarch).Hidden("logoOstrel", logoOstrel);
}
ENGINE_FIELDS_OF(Kesh_LogoButton)

}  // namespace Kesh
