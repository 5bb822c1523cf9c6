#pragma once

#include <QImage>
#include <QStringList>

namespace vorka::test {

// The texts of every QR code zbar finds in the image (none when it finds none).
QStringList decodeQrCodes(const QImage& image);

}  // namespace vorka::test
