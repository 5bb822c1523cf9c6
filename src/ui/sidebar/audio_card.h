#pragma once

#include "ui/theme/glass_card.h"

#include <QStringList>

class QComboBox;

namespace vorka {

class BroadcastCommands;
class SectionLabel;

// The audio input picker: "no audio" and the discovered inputs; locked while recording.
class AudioCard : public GlassCard {
    Q_OBJECT
public:
    explicit AudioCard(BroadcastCommands* commands, QWidget* parent = nullptr);

    QComboBox* picker() const { return picker_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyTexts();
    void rebuildEntries();
    QString noAudioText() const;

    BroadcastCommands* commands_;
    SectionLabel* title_;
    QComboBox* picker_;
    QStringList shownDevices_;
};

}  // namespace vorka
