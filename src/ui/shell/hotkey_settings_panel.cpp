/*
 * Shows one row per command and passes the user's choices on to the hotkey bindings. A field's
 * capture suspends all grabs, its chosen key goes through onChosen(), and the bindings answer with
 * changed(), which leads to refresh(). The keys and grab results are read from the bindings each
 * time; the panel itself keeps only the last refusal of each row, since a refused key leaves no
 * trace there.
 */
#include "ui/shell/hotkey_settings_panel.h"

#include "ui/shell/hotkey_bindings.h"
#include "ui/shell/hotkey_field.h"
#include "ui/theme/palette.h"
#include "ui/theme/section_label.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/tab_order.h"
#include "ui/widgets/text_style.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace vorka {

HotkeySettingsPanel::HotkeySettingsPanel(HotkeyBindings& hotkeys, QWidget* parent)
    : GlassCard(QMargins(18, 14, 14, 16), true, parent)
    , hotkeys_(hotkeys)
    , title_(new SectionLabel(QString(), QStringLiteral("keyboard")))
    , intro_(new QLabel)
    , unavailable_(new QLabel)
    , defaults_(new QPushButton)
    , close_(iconButton(QStringLiteral("close_rounded"), 18))
{
    setFixedWidth(kWidthPx);
    auto* header = new QHBoxLayout;
    header->addWidget(title_, 1, Qt::AlignVCenter);
    header->addWidget(close_);
    body()->addLayout(header);
    body()->addSpacing(2);
    intro_->setWordWrap(true);
    intro_->setFont(pixelFont(12));
    setTextColor(intro_, palette::white54);
    body()->addWidget(intro_);
    body()->addSpacing(12);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    QList<QWidget*> tabOrder;
    for (HotkeyAction action : kHotkeyActions) {
        Row& row = rows_[size_t(action)];
        const int line = int(action) * 2;
        row.label = new QLabel;
        row.label->setFont(pixelFont(13, QFont::DemiBold));
        setTextColor(row.label, palette::white70);
        row.field = new HotkeyField;
        row.label->setBuddy(row.field);
        row.note = new QLabel;
        row.note->setFont(pixelFont(11));
        row.note->setWordWrap(true);
        setTextColor(row.note, palette::red);
        row.note->hide();
        grid->addWidget(row.label, line, 0, Qt::AlignVCenter);
        grid->addWidget(row.field, line, 1);
        grid->addWidget(row.note, line + 1, 0, 1, 2);
        tabOrder << row.field;
        connect(row.field, &HotkeyField::chosen, this,
            [this, action](std::optional<QKeyCombination> keys) { onChosen(action, keys); });
        // The bindings hold a single suspended flag for all rows, so each field that starts a
        // capture must also report its end, or no hotkey would be grabbed again.
        connect(row.field, &HotkeyField::capturingChanged, &hotkeys_, &HotkeyBindings::setSuspended);
    }
    grid->setColumnStretch(0, 1);
    body()->addLayout(grid);

    unavailable_->setWordWrap(true);
    unavailable_->setFont(pixelFont(12));
    setTextColor(unavailable_, palette::amber);
    body()->addSpacing(8);
    body()->addWidget(unavailable_);
    body()->addSpacing(8);

    defaults_->setProperty("outlined", true);
    defaults_->setCursor(Qt::PointingHandCursor);
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(defaults_);
    body()->addLayout(footer);
    // The close button stands at the top but comes last in the tab order, after the fields and the
    // defaults.
    tabOrder << defaults_ << close_;
    setTabOrderChain(tabOrder);

    // The refusals go first: restoreDefaults() emits changed(), and the refresh it sets off would
    // show the old notes again.
    connect(defaults_, &QPushButton::clicked, this, [this] {
        for (Row& row : rows_)
            row.refusal.clear();
        hotkeys_.restoreDefaults();
    });
    connect(close_, &QToolButton::clicked, this, &HotkeySettingsPanel::closeRequested);
    connect(&hotkeys_, &HotkeyBindings::changed, this, &HotkeySettingsPanel::refresh);
    // Comes after the rows are built, because it ends in refresh(), which uses each row's field
    // and note.
    retranslate();
}

void HotkeySettingsPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    GlassCard::changeEvent(event);
}

// Ends with refresh() because the notes and the fields' accessible names are translated texts too.
void HotkeySettingsPanel::retranslate()
{
    title_->setLabel(tr("Kisayollar"));
    intro_->setText(tr("Oyun klavyeyi tutarken de calisir. Alana tikla, yeni tuslara bas; Sil tusu kapatir."));
    for (HotkeyAction action : kHotkeyActions) {
        rows_[size_t(action)].label->setText(hotkeyActionLabel(action));
    }
    unavailable_->setText(hotkeysUnavailableMessage());
    defaults_->setText(tr("Varsayilanlara don"));
    close_->setToolTip(tr("Kapat"));
    close_->setAccessibleName(close_->toolTip());
    refresh();
}

// One note per row, the most recent concern first: a refusal hides what became of the key still in
// force. If live is given the key of record, its field keeps showing its former key while the note
// explains the refusal. A key the platform does not support is noted only while hotkeys are
// available at all; otherwise the general message covers it.
void HotkeySettingsPanel::refresh()
{
    unavailable_->setVisible(!hotkeys_.available());
    for (HotkeyAction action : kHotkeyActions) {
        Row& row = rows_[size_t(action)];
        row.field->setKeys(hotkeys_.keysText(action));
        row.field->setAccessibleName(hotkeyActionLabel(action));
        QString note = row.refusal;
        if (note.isEmpty() && hotkeys_.keys(action)) {
            if (hotkeys_.grabState(action) == HotkeyGrab::taken)
                note = hotkeyTakenNote();
            else if (hotkeys_.grabState(action) == HotkeyGrab::unsupported && hotkeys_.available())
                note = hotkeyUnusableKeyNote();
        }
        row.note->setText(note);
        row.note->setVisible(!note.isEmpty());
        setLookProperty(row.field, "problem", !note.isEmpty());
    }
    // Notes that appear or vanish change the height; the width is fixed.
    adjustSize();
}

// The field has ended its capture before this runs, so the grabs are no longer suspended and a new
// key is asked for at once. None is not checked, as switching off cannot be refused.
void HotkeySettingsPanel::onChosen(HotkeyAction action, std::optional<QKeyCombination> keys)
{
    Row& row = rows_[size_t(action)];
    row.refusal = keys ? hotkeys_.refusal(action, *keys) : QString();
    if (row.refusal.isEmpty())
        hotkeys_.setKeys(action, keys);
    // Called here as well because a refused or unchanged key emits no changed(), yet the row's
    // note may have to appear or go.
    refresh();
}

void HotkeySettingsPanel::keyPressEvent(QKeyEvent* event)
{
    // Reached only when no field is capturing, since a capturing field accepts Escape for itself.
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    GlassCard::keyPressEvent(event);
}

// Ending the captures lifts the suspension, so hiding the panel halfway through a choice does not
// leave the hotkeys released. The refusals are dropped with it, as they concern a choice that is
// over.
void HotkeySettingsPanel::hideEvent(QHideEvent* event)
{
    for (Row& row : rows_) {
        row.field->setCapturing(false);
        row.refusal.clear();
    }
    GlassCard::hideEvent(event);
}

}  // namespace vorka
