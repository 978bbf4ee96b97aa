#include "publisher/Kesh_LogoButton.h"

#include "publisher/Kesh_Controller.h"

namespace Kesh {

void Kesh_LogoButton::OnClickButton() {
    if (auto* kc = Kesh_Controller::instance.get()) kc->OpenLogoGameLink();
}

}  // namespace Kesh
