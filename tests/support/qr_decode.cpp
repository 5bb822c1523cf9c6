/*
 * Reads the QR codes in an image with zbar: the picture becomes tightly packed gray bytes, is
 * scanned once, and each symbol found gives one text.
 */
#include "support/qr_decode.h"

#include <zbar.h>

#include <memory>

namespace vorka::test {

QStringList decodeQrCodes(const QImage& image)
{
    using namespace zbar;  // the header declares its C functions there when read as C++
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;  // rows without the image's line padding, as zbar reads them
    pixels.reserve(qsizetype(gray.width()) * gray.height());
    // Scan lines are padded to a multiple of four bytes: a row 410 pixels wide takes 412, of which
    // 410 are copied.
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());

    const std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    // Switches off every kind of code first, so that only QR codes are reported.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> frame(zbar_image_create(), &zbar_image_destroy);
    zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame.get(), unsigned(gray.width()), unsigned(gray.height()));
    // The null handler leaves the bytes with pixels, which is declared before frame and so
    // outlives it.
    zbar_image_set_data(frame.get(), pixels.constData(), unsigned(pixels.size()), nullptr);

    QStringList texts;
    // Zero means nothing found and a negative value an error; both give an empty list.
    if (zbar_scan_image(scanner.get(), frame.get()) <= 0)
        return texts;
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(frame.get()); symbol; symbol = zbar_symbol_next(symbol))
        texts << QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    return texts;
}

}  // namespace vorka::test
