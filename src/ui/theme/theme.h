#pragma once

// The shared look: palette and gradients, animation timing, the icon font, and the
// building blocks every screen composes.
#include "ui/theme/animation.h"
#include "ui/theme/aurora_background.h"
#include "ui/theme/box_shadow.h"
#include "ui/theme/glass_card.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/theme/shadow_image.h"
#include "ui/theme/vorka_theme.h"
