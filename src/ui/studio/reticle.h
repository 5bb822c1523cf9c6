#pragma once

#include <QWidget>

namespace vorka {

// The rule-of-thirds guide over the whole stage. Takes no pointer input.
class Reticle : public QWidget {
    Q_OBJECT
public:
    explicit Reticle(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorka
