/*
 * Shows the invitation card and, on a click, has the host shell open the feedback form as a page.
 * The texts are set in retranslate, at construction and again on each LanguageChange event.
 */
#include "ui/feedback/feedback_card.h"

#include "ui/feedback/feedback_screen.h"
#include "ui/shell/host_shell.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/widgets/text_style.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace vorka {

namespace {

QIcon glyphIcon(const QString& name, int px, QRgb argb)
{
    // Drawn at double density: 18 px gives a 36 x 36 image, while the ratio of 2 lets the painter
    // keep working in 0..18.
    QPixmap pixmap(px * 2, px * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setFont(iconFont(px));
    p.setPen(palette::color(argb));
    p.drawText(QRectF(0, 0, px, px), Qt::AlignCenter, iconText(name));
    return QIcon(pixmap);
}

}  // namespace

FeedbackCard::FeedbackCard(QWidget* parent)
    : GlassCard(QMargins(16, 14, 16, 16), false, parent)
    , title_(new SectionLabel(QString(), QStringLiteral("forum_outlined")))
    , text_(new QLabel)
    , rate_(new QPushButton)
{
    body()->setSpacing(10);
    body()->addWidget(title_);
    text_->setWordWrap(true);
    text_->setFont(pixelFont(13));
    setTextColor(text_, palette::white70);
    body()->addWidget(text_);
    rate_->setProperty("outlined", true);
    rate_->setIcon(glyphIcon(QStringLiteral("star_rate_rounded"), 18, palette::cyan));
    rate_->setIconSize(QSize(18, 18));
    rate_->setCursor(Qt::PointingHandCursor);
    body()->addWidget(rate_);
    connect(rate_, &QPushButton::clicked, this, &FeedbackCard::openForm);
    retranslate();
}

void FeedbackCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    GlassCard::changeEvent(event);
}

void FeedbackCard::retranslate()
{
    title_->setLabel(tr("Geri bildirim"));
    text_->setText(tr("Puan ver, yorum yaz, masaustu deneyimini gelistirelim."));
    rate_->setText(tr("Degerlendir"));
}

void FeedbackCard::openForm()
{
    // Searches the ancestors at the time of the click, so the card holds no shell pointer and may
    // be moved to another parent. Without a HostShell above it, the click does nothing.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* shell = qobject_cast<HostShell*>(w)) {
            // The form's options come from the settings as they stand at this click.
            shell->openPage(
                new FeedbackScreen(QStringLiteral("desktop"), FeedbackScreen::optionsFor(shell->state().settings())));
            return;
        }
    }
}

}  // namespace vorka
