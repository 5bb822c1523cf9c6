#pragma once

#include <QList>
#include <QWidget>

namespace vorka {

class LookAnimation;

// Three thin pill-shaped bars: bar k is cyan up to the current page and white 24 %
// after it, each change of colour eased over 150 ms.
class PageMarks : public QWidget {
    Q_OBJECT
public:
    explicit PageMarks(QWidget* parent = nullptr);

    void setCurrent(int index);
    QColor barColor(int bar) const;
    QSize sizeHint() const override;

    static constexpr int kFadeMs = 150;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<LookAnimation*> bars_;
};

}  // namespace vorka
