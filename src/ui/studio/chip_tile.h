#pragma once

#include "ui/widgets/painted_button.h"

#include <QImage>

namespace vorka {

// A rounded tile with an icon over a label, 92 pixels wide; a press anywhere reports.
// Selected (checked): blue-to-violet face, cyan border, blue glow; otherwise a dark face.
// The look animates over 180 ms. The tile only shows the selection it is given; the
// tiles of a row sit in an exclusive button group.
class ChipTile : public PaintedButton {
    Q_OBJECT
public:
    static constexpr int kTileWidth = 92;
    static constexpr int kGlowPad = 6;  // room for the glow around the tile

    ChipTile(const QString& label, QString icon, QWidget* parent = nullptr);

    void setLabel(const QString& label) { setText(label); }
    QString label() const { return text(); }
    void setSelected(bool selected) { setChecked(selected); }
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QImage glow_;
    QSize glowSize_;
    QPoint glowOrigin_;
};

}  // namespace vorka
