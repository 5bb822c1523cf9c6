#pragma once

#include "ui/widgets/painted_button.h"

#include <QColor>

namespace vorka {

// A small rounded language label ("TR", "EN") that reports a press, also when selected.
// Its colours come from the theme's style sheet, which looks at the "selected" property;
// a change of selection glides from the colours shown to the new ones over 160 ms.
class LangPill : public PaintedButton {
    Q_OBJECT
    Q_PROPERTY(QColor fill MEMBER fill_)
    Q_PROPERTY(QColor border MEMBER border_)
    Q_PROPERTY(QColor ink MEMBER ink_)
public:
    explicit LangPill(const QString& label, QWidget* parent = nullptr);

    void setSelected(bool selected) { setChecked(selected); }
    bool isSelected() const { return isChecked(); }
    QString label() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkedChanged(bool checked) override;

private:
    struct Colors {
        QColor fill;
        QColor border;
        QColor ink;
    };
    static QFont labelFont();
    Colors shown() const;

    // Set by the style sheet for the current selection.
    QColor fill_;
    QColor border_;
    QColor ink_;
    Colors from_;  // what was shown when the selection last changed
};

}  // namespace vorka
