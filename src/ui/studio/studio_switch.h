#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace vorka {

// A bordered pill with an icon and a label; a tap reports the opposite of its value.
// It shows the value it is given and never changes it itself. The look animates over
// 180 ms between on (light blue face, cyan border and icon) and off (faint, dimmed).
class Switch : public QWidget {
    Q_OBJECT
public:
    Switch(QString label, QString icon, QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return value_; }
    void setLabel(const QString& label);
    QString label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void changed(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont labelFont() const;

    QString label_;
    QString icon_;
    bool value_ = false;
    bool pressed_ = false;
    qreal look_ = 0;
    QVariantAnimation animation_;
};

}  // namespace vorka
