#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace vorka {

// A rounded tile with an icon over a label, 92 pixels wide; a tap anywhere reports.
// Selected: blue-to-violet face, cyan border, blue glow; otherwise a dark face. The look
// animates over 180 ms. The tile only shows `selected`; it never changes it itself.
class ChipTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileWidth = 92;
    static constexpr int kGlowPad = 6;  // room for the glow around the tile

    ChipTile(QString label, QString icon, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return label_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString label_;
    QString icon_;
    bool selected_ = false;
    bool pressed_ = false;
    qreal look_ = 0;
    QVariantAnimation animation_;
    QImage glow_;
    QSize glowSize_;
    QPoint glowOrigin_;
};

}  // namespace vorka
