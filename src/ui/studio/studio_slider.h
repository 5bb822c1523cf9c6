#pragma once

#include <QColor>
#include <QWidget>

namespace vorka {

class FocusRing;

// A continuous slider without steps or value label, in the theme's colours (blue active
// track, faint inactive track, cyan thumb, a halo while pressed). It reports every change
// while dragging and shows only the value it is given: setValue never reports. The arrow
// keys report a step of a hundredth of the range, Page Up/Down a tenth, Home/End the ends.
class StudioSlider : public QWidget {
    Q_OBJECT
public:
    StudioSlider(double minimum, double maximum, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return value_; }
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    void setActiveColor(const QColor& color);
    QColor activeColor() const { return active_; }
    void setTrackWidth(int width);
    // The value under a point on the track (tests).
    double valueAt(double x) const;
    // Where the thumb's centre sits for a value.
    double positionOf(double value) const;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void report(double x);

    double min_;
    double max_;
    double value_;
    QColor active_;
    bool pressed_ = false;
    FocusRing* focusRing_;
};

}  // namespace vorka
