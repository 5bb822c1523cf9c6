#pragma once

#include <QSizeF>

namespace vorka {

// The host screen's responsive numbers for the space inside the outer padding.
struct HostLayout {
    bool compact = false;
    double sidebarWidth = 0;
    double controlsHeight = 0;

    static constexpr double kOuterPadding = 14;
    static constexpr double kColumnGap = 12;
    static constexpr double kStageGap = 10;
    static constexpr double kCompactBelowWidth = 1320;
    static constexpr double kCompactBelowHeight = 760;

    static HostLayout forArea(QSizeF available);
};

}  // namespace vorka
