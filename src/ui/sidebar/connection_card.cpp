/*
 * Shows the link state as a pulsing dot beside a line of status text. The caller pushes each
 * change through setState(), which turns two flags into the dot's "link" property and replaces the
 * text. The card translates its own title, while the status line stays as the caller last gave it,
 * even after a language change.
 */
#include "ui/sidebar/connection_card.h"

#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/pulse.h"
#include "ui/widgets/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace vorka {

ConnectionCard::ConnectionCard(QWidget* parent)
    : GlassCard(QMargins(16, 14, 16, 16), false, parent)
    , title_(new SectionLabel(QString(), QStringLiteral("podcasts_rounded")))
    , pulse_(new Pulse)
    , status_(new QLabel)
{
    body()->addWidget(title_);
    body()->addSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(pulse_, 0, Qt::AlignVCenter);
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(pixelFont(13));
    setTextColor(status_, palette::white);
    row->addWidget(status_, 1);
    body()->addLayout(row);
    retranslate();
    setState(false, false, QString());
}

QString ConnectionCard::linkLook(bool live, bool phonePaired)
{
    // Live is tested first and wins: (true, true) gives "connected", and (false, true) gives
    // "paired".
    if (live)
        return QStringLiteral("connected");
    if (phonePaired)
        return QStringLiteral("paired");
    return QStringLiteral("idle");
}

void ConnectionCard::setState(bool live, bool phonePaired, const QString& status)
{
    setLookProperty(pulse_, "link", linkLook(live, phonePaired));
    if (status != status_->text())
        status_->setText(status);
}

QString ConnectionCard::statusText() const
{
    return status_->text();
}

void ConnectionCard::changeEvent(QEvent* event)
{
    // The new title is in place before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    GlassCard::changeEvent(event);
}

void ConnectionCard::retranslate()
{
    title_->setLabel(tr("Baglanti"));
}

}  // namespace vorka
