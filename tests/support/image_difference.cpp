/*
 * Measures how far pixels or whole images differ by their worst single channel, not by a sum:
 * differences of 3, 0, 7 and 0 give 7.
 */
#include "support/image_difference.h"

#include <algorithm>
#include <cstdlib>

namespace vorka::test {

int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
        std::abs(qAlpha(a) - qAlpha(b))});
}

// Walks the size of a, so b must not be smaller. Empty images give 0.
int largestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, channelDifference(a.pixel(x, y), b.pixel(x, y)));
    }
    return largest;
}

}  // namespace vorka::test
