/*
 * Places all pages in a row and shows the part at offset_, a position counted in pages. Slides,
 * new pages and resizes all go through setOffset, which alone moves the pages and reports the
 * current one.
 */
#include "ui/boot/pager.h"

#include "ui/theme/animation.h"

#include <algorithm>
#include <cmath>

namespace vorka {

namespace {

constexpr int kPageGapPx = 28;

}  // namespace

Pager::Pager(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    slide_.setEasingCurve(easeOutCubic());
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toDouble()); });
    connect(&slide_, &QVariantAnimation::finished, this, [this] {
        setOffset(slide_.endValue().toDouble());
        emit moveFinished();
    });
}

void Pager::addPage(QWidget* page)
{
    page->setParent(this);
    pages_ << page;
    setOffset(offset_);
}

void Pager::moveTo(int page, int durationMs)
{
    page = std::clamp(page, 0, int(pages_.size()) - 1);
    // Stopping leaves offset_ alone, so a move that interrupts another starts from where the pages
    // stand.
    slide_.stop();
    const int duration = scaledDurationMs(durationMs);
    // A scaled length of zero jumps to the page and still emits moveFinished, as a slide does at
    // its end.
    if (duration <= 0) {
        setOffset(page);
        emit moveFinished();
        return;
    }
    slide_.setDuration(duration);
    slide_.setStartValue(offset_);
    slide_.setEndValue(double(page));
    slide_.start();
}

void Pager::setOffset(double offset)
{
    offset_ = offset;
    // The pages keep a gap between them so a card's glow never shows on its neighbour.
    const int step = width() + kPageGapPx;
    // With a width of 400 the step is 428, so at offset 0.5 page 0 lies at -214 and page 1 at 214.
    for (int k = 0; k < pages_.size(); ++k)
        pages_[k]->setGeometry(int(std::lround((k - offset_) * step)), 0, width(), height());
    const int rounded = int(std::lround(offset_));
    if (rounded != current_) {
        current_ = rounded;
        emit currentChanged(current_);
    }
}

void Pager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setOffset(offset_);
}

}  // namespace vorka
