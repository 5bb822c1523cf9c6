#pragma once

#include "ui/studio/stage_painters.h"

#include <QWidget>

namespace vorka {

// The darkened stage edges. Takes no pointer input.
class Vignette : public QWidget {
    Q_OBJECT
public:
    explicit Vignette(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BackdropPainter painter_;
};

}  // namespace vorka
