/*
 * Lays out the overlay's one-row bar and keeps its contents in step with the values pushed in
 * through setValues. That method compares each value with the one last shown and touches only what
 * differs, so it can be called on every clock tick. The status is stored whole in fullStatus_ and
 * cut to fit by resizeEvent, which setValues also calls directly. A left press on the background
 * is only announced through dragStarted; the owner moves the window.
 */
#include "ui/overlay/overlay_hud.h"

#include "core/clock_text.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace vorka {

OverlayHud::OverlayHud(QWidget* parent)
    : QWidget(parent)
    , linkIcon_(new QLabel)
    , status_(new QLabel)
    , record_(new QPushButton)
    , back_(new QToolButton)
{
    setMouseTracking(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(8);
    linkIcon_->setFont(iconFont(16));
    row->addWidget(linkIcon_);
    status_->setFont(pixelFont(12));
    status_->setTextFormat(Qt::PlainText);
    status_->setMinimumWidth(0);
    // Ignored keeps the length of the text out of the row's width, so a long status is cut instead
    // of pushing the buttons out.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextColor(status_, palette::white);
    row->addWidget(status_, 1);
    record_->setCursor(Qt::PointingHandCursor);
    record_->setFont(pixelFont(12, QFont::Bold));
    record_->setFixedHeight(28);
    record_->setProperty("hudRecord", true);
    row->addWidget(record_);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setFont(iconFont(18));
    back_->setText(iconText(QStringLiteral("dashboard_customize_outlined")));
    back_->setFixedSize(28, 28);
    back_->setAutoRaise(true);
    back_->setProperty("hudBack", true);
    row->addWidget(back_);
}

void OverlayHud::setValues(const QString& status, bool connected, OverlayRecording recording)
{
    // The optional is empty before the first call, so the first value sets the icon even when it
    // is false.
    if (shownConnected_ != connected) {
        shownConnected_ = connected;
        linkIcon_->setText(iconText(connected ? QStringLiteral("link") : QStringLiteral("sync")));
        setTextColor(linkIcon_, connected ? palette::green : palette::amber);
    }
    if (shownRecording_ != recording.recording) {
        shownRecording_ = recording.recording;
        setLookProperty(record_, "recording", recording.recording);
    }
    const QString label = recording.recording ? liveClockText(recording.elapsed) : tr("KAYIT");
    if (record_->text() != label)
        record_->setText(label);
    back_->setToolTip(tr("Studyoya don"));
    back_->setAccessibleName(back_->toolTip());
    if (fullStatus_ != status) {
        fullStatus_ = status;
        // A null event means the text changed but the size did not, so the base handler is skipped
        // and only the cut is made again.
        resizeEvent(nullptr);
    }
}

void OverlayHud::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    // One line, cut with an ellipsis to the width the row leaves it.
    const int width = std::max(0, status_->width());
    const QString shown = status_->fontMetrics().elidedText(fullStatus_, Qt::ElideRight, width);
    if (status_->text() != shown)
        status_->setText(shown);
    status_->setToolTip(fullStatus_);
}

void OverlayHud::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette::color(palette::overlayScrim));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

// A left press is kept here, which makes the HUD receive the moves that follow; other buttons go
// to the base class, which lets them pass on to the parent.
void OverlayHud::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit dragStarted(event->globalPosition().toPoint());
    else
        QWidget::mousePressEvent(event);
}

}  // namespace vorka
