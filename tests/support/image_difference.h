#pragma once

#include <QImage>
#include <QRgb>

namespace vorka::test {

// The largest difference of one channel (red, green, blue or alpha) between two pixels.
int channelDifference(QRgb a, QRgb b);

// The largest channel difference over two images of the same size.
int largestChannelDifference(const QImage& a, const QImage& b);

}  // namespace vorka::test
