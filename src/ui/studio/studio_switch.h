#pragma once

#include "ui/widgets/painted_button.h"

namespace vorka {

// A bordered pill with an icon and a label; a press reports the opposite of its value.
// It shows the value it is given and never changes it itself. The look animates over
// 180 ms between on (light blue face, cyan border and icon) and off (faint, dimmed).
class StudioSwitch : public PaintedButton {
    Q_OBJECT
public:
    StudioSwitch(const QString& label, QString icon, QWidget* parent = nullptr);

    void setValue(bool value) { setChecked(value); }
    bool value() const { return isChecked(); }
    void setLabel(const QString& label) { setText(label); }
    QString label() const { return text(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void changed(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QString icon_;
};

}  // namespace vorka
