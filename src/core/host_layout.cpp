#include "core/host_layout.h"

#include <QtGlobal>

namespace vorka {

HostLayout HostLayout::forArea(QSizeF available)
{
    HostLayout layout;
    layout.compact = available.width() < kCompactBelowWidth || available.height() < kCompactBelowHeight;
    layout.sidebarWidth = layout.compact ? qBound(280.0, 0.33 * available.width(), 340.0)
                                         : qBound(310.0, 0.30 * available.width(), 380.0);
    // The compact controls stack their two lists, so they get more height.
    layout.controlsHeight = layout.compact ? 236 : 192;
    return layout;
}

}  // namespace vorka
