// Registers the race camera and the scenery layers by type name, so that level content can
// attach them with their fields.
#pragma once

namespace camera {

// CameraController: posZ, minCamOrtSize, maxCamOrtSize, wind (a child path to the speed-lines
// effect). BackgroundScroll: tr1, tr2 (child paths to the tiles), speedDivider (not 0).
// Unknown fields, wrong types and missing children are errors and attach nothing.
void RegisterCameraComponents();

}  // namespace camera
