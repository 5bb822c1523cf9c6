#include "ui/sidebar/audio_card.h"

#include "host/broadcast_commands.h"
#include "ui/sidebar/card_fields.h"
#include "ui/theme/section_label.h"

#include <QComboBox>
#include <QEvent>

namespace vorka {

AudioCard::AudioCard(BroadcastCommands* commands, QWidget* parent)
    : GlassCard(QMargins(16, 14, 16, 16), false, parent)
    , commands_(commands)
    , title_(new SectionLabel(QString(), QStringLiteral("mic_rounded")))
    , picker_(makePicker(this))
{
    body()->addWidget(title_);
    body()->addSpacing(12);
    body()->addWidget(picker_);
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = picker_->itemData(index);
        commands_->setSelectedAudioDevice(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });
    // The input is locked while a recording runs.
    connect(commands_, &BroadcastCommands::jobChanged, this, &AudioCard::refresh);
    connect(commands_, &BroadcastCommands::settingsChanged, this, &AudioCard::refresh);
    applyTexts();
    rebuildEntries();
    refresh();
}

void AudioCard::changeEvent(QEvent* event)
{
    // Only the texts: the entries are left alone, so an open drop-down keeps its highlight.
    if (event->type() == QEvent::LanguageChange) {
        applyTexts();
        picker_->setItemText(0, noAudioText());
    }
    GlassCard::changeEvent(event);
}

void AudioCard::applyTexts()
{
    const QString title = tr("Ses girisi");
    title_->setLabel(title);
    picker_->setAccessibleName(title);
    picker_->setPlaceholderText(tr("Cihaz yok"));
}

QString AudioCard::noAudioText() const
{
    return tr("Ses yok");
}

void AudioCard::rebuildEntries()
{
    shownDevices_ = commands_->audioDevices();
    picker_->clear();
    picker_->addItem(noAudioText(), QVariant());
    for (const QString& device : shownDevices_) {
        picker_->addItem(device, device);
        picker_->setItemData(picker_->count() - 1, device, Qt::ToolTipRole);
    }
}

void AudioCard::refresh()
{
    // The list is rebuilt only when it changes, so an open popup is not disturbed.
    if (shownDevices_ != commands_->audioDevices())
        rebuildEntries();
    const std::optional<QString>& selected = commands_->selectedAudioDevice();
    int index = -1;
    for (int i = 0; i < picker_->count(); ++i) {
        const QVariant value = picker_->itemData(i);
        if (selected ? (!value.isNull() && value.toString() == *selected) : value.isNull()) {
            index = i;
            break;
        }
    }
    if (index != picker_->currentIndex())
        picker_->setCurrentIndex(index);
    // While recording the input cannot change; a live stream does not lock it.
    picker_->setEnabled(!commands_->recording());
}

}  // namespace vorka
