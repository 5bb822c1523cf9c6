/*
 * Copies the studio settings that shape the camera picture into one comparable value, with the
 * filter id already resolved to its matrix.
 */
#include "ui/studio/camera_look.h"

namespace vorka {

CameraLook CameraLook::fromStudio(const StudioSettings& studio, double cornerRadius)
{
    CameraLook look;
    look.filter = camFilterOrDefault(studio.filterId).matrix;
    look.bgRemove = studio.bgRemove;
    look.chromaHue = studio.chromaHue;
    look.chromaStrength = studio.chromaStrength;
    look.mirror = studio.mirror;
    look.cornerRadius = cornerRadius;
    return look;
}

}  // namespace vorka
