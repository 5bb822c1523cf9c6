#pragma once

#include <QPointer>
#include <QRgb>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace vorka {

// The short message at the bottom of a window: a rounded dark bar with white text that
// slides in, stays a few seconds and fades away. One per window: a new message replaces
// the one shown. It takes no input, so nothing under it stops reacting.
class Toast : public QWidget {
    Q_OBJECT
public:
    // Shows the message at the bottom of the window that holds `anchor`. Without a
    // background the theme's surface colour is used.
    static Toast* showMessage(QWidget* anchor, const QString& message, std::optional<QRgb> background = std::nullopt);
    // The message shown now in the window of `anchor`, if any.
    static Toast* current(const QWidget* anchor);

    QString message() const { return message_; }
    QRgb background() const { return background_; }

    static constexpr int kShownMs = 4000;
    static constexpr int kFadeMs = 200;
    static constexpr int kBottomMarginPx = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Toast(QWidget* window, QString message, QRgb background);
    void place();
    void dismiss();

    QString message_;
    QRgb background_;
    double shown_ = 0;  // 0 hidden .. 1 fully in place
    QVariantAnimation fade_;
    QTimer stay_;
};

}  // namespace vorka
