#pragma once

#include "core/studio_settings.h"
#include "ui/theme/glass_card.h"

#include <QList>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace vorka {

class ChipTile;
class StudioSwitch;
class StudioSlider;
class SectionLabel;

// The card under the stage that sets up the camera picture: filter and backdrop chips,
// background removal with its presets, hue and strength, mirror, thirds guide and
// corner radius. It keeps no state: it shows the values it is given (setting them never
// calls the editor) and hands every user action to the editor, which stores it. Tab runs
// through the chips, the switches, the presets and the sliders in their order on screen.
class StudioControls : public GlassCard {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 70;

    explicit StudioControls(StudioEditor& editor, QWidget* parent = nullptr);

    void setStudio(const StudioSettings& studio);
    void setCompact(bool compact);

    const StudioSettings& studio() const { return studio_; }
    bool isCompact() const { return compact_; }

    // Parts, for tests.
    const QList<ChipTile*>& filterChips() const { return filterChips_; }
    const QList<ChipTile*>& backdropChips() const { return backdropChips_; }
    StudioSwitch* bgRemoveSwitch() const { return bgRemove_; }
    StudioSwitch* mirrorSwitch() const { return mirror_; }
    StudioSwitch* thirdsSwitch() const { return thirds_; }
    QPushButton* greenPreset() const { return greenPreset_; }
    QPushButton* bluePreset() const { return bluePreset_; }
    StudioSlider* hueSlider() const { return hue_; }
    StudioSlider* strengthSlider() const { return strength_; }
    StudioSlider* cornerSlider() const { return corner_; }
    QString tipText() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* chipRow(const QList<ChipTile*>& chips, QButtonGroup* group);
    QWidget* labelled(QLabel*& caption, QWidget* control);
    void arrangeHeader();
    void retranslate();
    void showValues();
    // Scrolls each chip row so that its selected chip shows, once the layout has settled.
    void revealSelectedChips();

    StudioEditor& editor_;
    StudioSettings studio_;
    bool compact_ = false;

    SectionLabel* filtersCaption_;
    SectionLabel* backdropCaption_;
    QList<ChipTile*> filterChips_;
    QList<ChipTile*> backdropChips_;
    QButtonGroup* filterGroup_;
    QButtonGroup* backdropGroup_;
    QScrollArea* filterRow_;
    QScrollArea* backdropRow_;
    QGridLayout* header_;

    StudioSwitch* bgRemove_;
    StudioSwitch* mirror_;
    StudioSwitch* thirds_;
    QPushButton* greenPreset_;
    QPushButton* bluePreset_;
    QLabel* hueCaption_ = nullptr;
    QLabel* strengthCaption_ = nullptr;
    QLabel* cornerCaption_ = nullptr;
    StudioSlider* hue_;
    StudioSlider* strength_;
    StudioSlider* corner_;
    QWidget* hueItem_;
    QWidget* strengthItem_;
    QLabel* tip_;
};

}  // namespace vorka
