#pragma once

#include <QPixmap>
#include <QWidget>

namespace vorka {

// The logo image with the "desktop host" caption under it.
class LogoBanner : public QWidget {
    Q_OBJECT
public:
    explicit LogoBanner(QWidget* parent = nullptr);

    static QString caption();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QFont captionFont();

    QPixmap rendered_;
};

}  // namespace vorka
