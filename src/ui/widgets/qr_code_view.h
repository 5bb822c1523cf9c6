#pragma once

#include "core/qr_matrix.h"

#include <QWidget>

namespace vorka {

// A QR code on a white rounded tile, for a phone to read off the screen. The modules are
// squares of whole device pixels on the device pixel grid, with at least the quiet zone of
// light around them, so the code stays sharp at any pixel ratio. The code is centred in
// the widget; a text that no QR code can hold draws only the tile.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeView(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    const QrMatrix& matrix() const { return matrix_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Logical pixels per module the size hint asks for.
    static constexpr int kModulePx = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QrMatrix matrix_;
};

}  // namespace vorka
