#include "test_frames.h"

#include "ui/studio/chip_tile.h"
#include "ui/studio/studio_controls.h"
#include "ui/studio/studio_slider.h"
#include "ui/studio/studio_switch.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace vorka;

namespace {

// The page around the card, so its shadow and the dark theme show in renders.
struct Fixture {
    QWidget page;
    StudioControls* controls;
    QStringList calls;

    explicit Fixture(QSize cardSize = QSize(1000, 236))
        : controls(new StudioControls(&page))
    {
        page.resize(cardSize + QSize(40, 40));
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, palette::color(palette::night));
        page.setPalette(pal);
        page.setAutoFillBackground(true);
        controls->setGeometry(QRect(QPoint(20, 20), cardSize));
        QObject::connect(
            controls, &StudioControls::filterChosen, [this](const QString& id) { calls << "filter " + id; });
        QObject::connect(controls, &StudioControls::bgTreatmentChosen,
            [this](BgTreatment b) { calls << QStringLiteral("backdrop %1").arg(int(b)); });
        QObject::connect(controls, &StudioControls::bgRemoveChanged,
            [this](bool on) { calls << QStringLiteral("remove %1").arg(on); });
        QObject::connect(controls, &StudioControls::chromaHueChanged,
            [this](double v) { calls << QStringLiteral("hue %1").arg(v); });
        QObject::connect(controls, &StudioControls::chromaStrengthChanged,
            [this](double v) { calls << QStringLiteral("strength %1").arg(v); });
        QObject::connect(controls, &StudioControls::mirrorChanged,
            [this](bool on) { calls << QStringLiteral("mirror %1").arg(on); });
        QObject::connect(controls, &StudioControls::cornerRadiusChanged,
            [this](double v) { calls << QStringLiteral("corner %1").arg(v); });
        QObject::connect(controls, &StudioControls::ruleOfThirdsChanged,
            [this](bool on) { calls << QStringLiteral("thirds %1").arg(on); });
        page.show();
    }
    void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // A render at the card's natural height (the host scrolls it when its box is lower).
    bool save(const QString& name)
    {
        QCoreApplication::processEvents();
        const int height = std::max({controls->height(), controls->sizeHint().height(),
            controls->minimumSizeHint().height(), controls->heightForWidth(controls->width())});
        controls->resize(controls->width(), height);
        page.resize(controls->width() + 40, height + 40);
        QCoreApplication::processEvents();
        return page.grab().save(QStringLiteral("/tmp/vorka_studio_controls_%1.png").arg(name));
    }
};

}  // namespace

class TestStudioControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadEmbeddedFonts(); }

    void defaults()
    {
        Fixture f;
        QVERIFY(f.controls->filterChips()[0]->isSelected());
        QCOMPARE(f.controls->filterChips()[0]->label(), QStringLiteral("Orijinal"));
        QVERIFY(f.controls->backdropChips()[1]->isSelected());
        QCOMPARE(f.controls->backdropChips()[1]->label(), QStringLiteral("Gecis"));
        for (int i = 1; i < 9; ++i)
            QVERIFY(!f.controls->filterChips()[i]->isSelected());
        QVERIFY(!f.controls->greenPreset()->isVisible());
        QVERIFY(!f.controls->hueSlider()->isVisible());
        QVERIFY(!f.controls->strengthSlider()->isVisible());
        QVERIFY(f.controls->cornerSlider()->isVisible());
        QCOMPARE(f.controls->cornerSlider()->value(), 16.0);
        QCOMPARE(f.controls->cornerSlider()->maximum(), 60.0);
        QVERIFY(f.save("roomy_off"));
    }

    void chipsAndSwitchesReport()
    {
        Fixture f;
        f.tap(f.controls->filterChips()[4]);
        f.tap(f.controls->filterChips()[0]);  // the selected one reports again
        f.tap(f.controls->backdropChips()[5]);
        f.tap(f.controls->backdropChips()[1]);
        f.tap(f.controls->bgRemoveSwitch());
        f.tap(f.controls->mirrorSwitch());
        f.tap(f.controls->thirdsSwitch());
        QCOMPARE(f.calls,
            (QStringList {
                "filter sepia", "filter none", "backdrop 5", "backdrop 1", "remove 1", "mirror 1", "thirds 1"}));
        // Nothing changed by itself: the controls show what they are given.
        QVERIFY(f.controls->filterChips()[0]->isSelected());
        QVERIFY(!f.controls->bgRemoveSwitch()->value());
    }

    void settingValuesReportsNothing()
    {
        Fixture f;
        StudioSettings studio;
        studio.filterId = "noir";
        studio.bgTreatment = BgTreatment::studio;
        studio.bgRemove = true;
        studio.chromaHue = 220;
        studio.mirror = true;
        studio.cornerRadius = 40;
        f.controls->setStudio(studio);
        QVERIFY(f.calls.isEmpty());
        QVERIFY(f.controls->filterChips()[7]->isSelected());
        QVERIFY(!f.controls->filterChips()[0]->isSelected());
        QVERIFY(f.controls->backdropChips()[6]->isSelected());
        QVERIFY(f.controls->mirrorSwitch()->value());
        QCOMPARE(f.controls->cornerSlider()->value(), 40.0);
    }

    void presetsReportHueThenStrength()
    {
        Fixture f;
        StudioSettings studio;
        studio.bgRemove = true;
        f.controls->setStudio(studio);
        QVERIFY(f.controls->greenPreset()->isVisible());
        QVERIFY(f.controls->hueSlider()->isVisible());
        QCOMPARE(f.controls->hueSlider()->value(), 120.0);
        QCOMPARE(f.controls->strengthSlider()->value(), 0.72);
        f.tap(f.controls->bluePreset());
        f.tap(f.controls->greenPreset());
        QCOMPARE(f.calls, (QStringList {"hue 220", "strength 0.56", "hue 120", "strength 0.58"}));
        QVERIFY(f.save("roomy_on"));
    }

    void hiddenSlidersKeepTheirValues()
    {
        Fixture f;
        StudioSettings studio;
        studio.bgRemove = true;
        studio.chromaHue = 220;
        studio.chromaStrength = 0.3;
        f.controls->setStudio(studio);
        studio.bgRemove = false;
        f.controls->setStudio(studio);
        QVERIFY(!f.controls->hueSlider()->isVisible());
        studio.bgRemove = true;
        f.controls->setStudio(studio);
        QCOMPARE(f.controls->hueSlider()->value(), 220.0);
        QCOMPARE(f.controls->strengthSlider()->value(), 0.3);
    }

    void hueSliderTakesItsColour()
    {
        Fixture f;
        StudioSettings studio;
        studio.bgRemove = true;
        f.controls->setStudio(studio);
        QCOMPARE(f.controls->hueSlider()->activeColor().rgba(), qRgb(0, 255, 0));
        studio.chromaHue = 220;
        f.controls->setStudio(studio);
        const QColor blueish = f.controls->hueSlider()->activeColor().toRgb();
        QCOMPARE(blueish.blue(), 255);
        QCOMPARE(blueish.green(), 85);
        QCOMPARE(blueish.red(), 0);
        QCOMPARE(f.controls->strengthSlider()->activeColor(), palette::color(palette::blue));
    }

    void slidersReportWhileDragging()
    {
        Fixture f;
        StudioSlider* corner = f.controls->cornerSlider();
        QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(int(corner->positionOf(0)), 16));
        QTest::mouseMove(corner, QPoint(int(corner->positionOf(30)), 16));
        QTest::mouseMove(corner, QPoint(int(corner->positionOf(60)), 16));
        QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(int(corner->positionOf(60)), 16));
        QCOMPARE(f.calls.size(), 3);
        QVERIFY(f.calls[0].startsWith("corner 0"));
        QCOMPARE(f.calls[2], QStringLiteral("corner 60"));
        QCOMPARE(corner->value(), 16.0);  // shown value unchanged until given back
    }

    void rowsScrollToANewSelection()
    {
        // Side by side on 1000 px, each row shows about five of its chips.
        Fixture f;
        ChipTile* neon = f.controls->filterChips().last();
        ChipTile* studioLight = f.controls->backdropChips().last();
        QTRY_VERIFY(!f.controls->filterChips().first()->visibleRegion().isEmpty());
        QVERIFY(neon->visibleRegion().isEmpty());
        QVERIFY(studioLight->visibleRegion().isEmpty());

        StudioSettings studio;
        studio.filterId = "neon";
        studio.bgTreatment = BgTreatment::studio;
        f.controls->setStudio(studio);
        QTRY_VERIFY(!neon->visibleRegion().isEmpty());
        QTRY_VERIFY(!studioLight->visibleRegion().isEmpty());

        // Another change (the mirror), or a taller card, leaves a row the user scrolled where it is.
        auto* strip = f.controls->filterChips().first()->parentWidget();
        auto* row = qobject_cast<QScrollArea*>(strip->parentWidget()->parentWidget());
        QVERIFY(row);
        row->horizontalScrollBar()->setValue(0);
        studio.mirror = true;
        f.controls->setStudio(studio);
        f.controls->resize(f.controls->width(), f.controls->height() + 30);
        QTest::qWait(20);
        QCOMPARE(row->horizontalScrollBar()->value(), 0);
        // A narrower card shows the selection again.
        f.controls->resize(f.controls->width() - 100, f.controls->height());
        QTRY_VERIFY(!neon->visibleRegion().isEmpty());
    }

    void languageAndLayout()
    {
        Fixture f(QSize(1100, 192));
        f.controls->setCompact(false);
        StudioSettings studio;
        studio.bgRemove = true;
        studio.filterId = "vivid";
        f.controls->setStudio(studio);
        f.controls->setLanguage(Language::en);
        QCOMPARE(f.controls->filterChips()[1]->label(), QStringLiteral("Vivid"));
        QVERIFY(f.controls->filterChips()[1]->isSelected());
        QCOMPARE(f.controls->backdropChips()[6]->label(), QStringLiteral("Studio"));
        QCOMPARE(f.controls->bgRemoveSwitch()->label(), QStringLiteral("BG remove"));
        QCOMPARE(f.controls->thirdsSwitch()->label(), QStringLiteral("Rule-of-thirds"));
        QCOMPARE(f.controls->greenPreset()->text(), QStringLiteral("Green preset"));
        QVERIFY(f.controls->tipText().startsWith("Tip: BG remove"));
        QCOMPARE(f.controls->hueSlider()->width(), 130);
        // Side by side: the backdrop row starts right of the filter row, on the same line.
        QWidget* filters = f.controls->filterChips()[0]->parentWidget();
        QWidget* backdrops = f.controls->backdropChips()[0]->parentWidget();
        QCOMPARE(filters->mapTo(f.controls, QPoint()).y(), backdrops->mapTo(f.controls, QPoint()).y());
        QVERIFY(f.save("roomy_en"));
        f.controls->setCompact(true);
        f.controls->resize(640, 236);
        QVERIFY(f.save("compact_en"));
        QCOMPARE(f.controls->hueSlider()->width(), 170);
        QTRY_VERIFY(filters->mapTo(f.controls, QPoint()).y() < backdrops->mapTo(f.controls, QPoint()).y());
    }
};

QTEST_MAIN(TestStudioControls)
#include "tst_studio_controls.moc"
