#include "core/qr_matrix.h"

#include <qrencode.h>

#include <memory>

namespace vorka {

QrMatrix QrMatrix::encode(const QByteArray& text)
{
    QrMatrix matrix;
    if (text.isEmpty())
        return matrix;
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return matrix;
    matrix.size_ = code->width;
    matrix.modules_.resize(qsizetype(code->width) * code->width);
    // Bit 0 of each byte tells dark; the other bits describe what the module belongs to.
    for (qsizetype i = 0; i < matrix.modules_.size(); ++i)
        matrix.modules_[i] = code->data[i] & 1;
    return matrix;
}

}  // namespace vorka
