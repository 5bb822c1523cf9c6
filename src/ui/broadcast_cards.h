#pragma once

#include "core/language.h"
#include "ui/theme/glass_card.h"

#include <QPixmap>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorka {

class BroadcastCommands;
class GlowLayer;
class SectionLabel;

// The big record button at the foot of the sidebar: blue to violet when idle, breathing
// red with the recording clock while recording. A click toggles the recording.
class RecordButton : public QWidget {
    Q_OBJECT
public:
    explicit RecordButton(BroadcastCommands* commands, QWidget* parent = nullptr);

    void setLanguage(Language language);
    QString labelText() const;
    // "KAYDI BASLAT" when idle; "DURDUR", two blanks and the clock while recording.
    static QString labelText(Language language, bool recording, std::chrono::seconds elapsed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void refreshGlow();
    void onBreath(double value);

    BroadcastCommands* commands_;
    Language language_ = Language::tr;
    bool recording_ = false;
    double look_ = 0;    // 0 = idle look, 1 = recording look
    double breath_ = 0;  // the breathing value v, 0..1..0
    bool pressed_ = false;
    QVariantAnimation lookAnimation_;
    QVariantAnimation breathAnimation_;
    GlowLayer* glow_;
};

// The live publishing card: platform, ingest URL, stream key, message line and the
// start/stop button, with the live clock in its header while streaming.
class LiveCard : public GlassCard {
    Q_OBJECT
public:
    explicit LiveCard(BroadcastCommands* commands, QWidget* parent = nullptr);

    void setLanguage(Language language);

    QComboBox* platformPicker() const { return platform_; }
    QLineEdit* urlField() const { return url_; }
    QLineEdit* keyField() const { return key_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* toggleButton() const { return toggle_; }
    QString toggleText() const;
    QString elapsedText() const;
    bool clockShown() const;

private:
    void refresh();
    void applyTexts();

    BroadcastCommands* commands_;
    Language language_ = Language::tr;
    SectionLabel* title_;
    QWidget* liveDot_;
    QLabel* elapsed_;
    QComboBox* platform_;
    QLabel* urlCaption_;
    QLineEdit* url_;
    QLabel* keyCaption_;
    QLineEdit* key_;
    QLabel* error_;
    QPushButton* toggle_;
    QLabel* toggleIcon_;
    QLabel* toggleLabel_;
    QLabel* note_;
    std::optional<bool> shownLive_;
};

// The audio input picker: "no audio" and the discovered inputs; locked while recording.
class AudioCard : public GlassCard {
    Q_OBJECT
public:
    explicit AudioCard(BroadcastCommands* commands, QWidget* parent = nullptr);

    void setLanguage(Language language);
    QComboBox* picker() const { return picker_; }

private:
    void refresh();
    void rebuildEntries();

    BroadcastCommands* commands_;
    Language language_ = Language::tr;
    SectionLabel* title_;
    QComboBox* picker_;
    QStringList shownDevices_;
};

}  // namespace vorka
