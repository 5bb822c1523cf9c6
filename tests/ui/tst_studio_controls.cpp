/*
 * Drives the studio control card with taps, drags and keys, and checks what passes in both
 * directions. Commands leave the card for a RecordingEditor, which notes them as text; values
 * enter through setStudio. The card does not change its shown values by itself, so a test that
 * wants a command to take effect has to hand the new settings back, as
 * arrowsRunAlongAChipRowAndSelect does. Fixture ties the editor, the card and the page around it
 * together, and several tests also save a picture under /tmp.
 */
#include "test_frames.h"

#include "core/filters.h"
#include "support/interface_language.h"
#include "ui/studio/chip_tile.h"
#include "ui/studio/studio_controls.h"
#include "ui/studio/studio_slider.h"
#include "ui/studio/studio_switch.h"
#include "ui/theme/palette.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/focus_ring.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace vorka;

namespace {

// Writes down every command the controls give, as "name value".
struct RecordingEditor : StudioEditor {
    QStringList calls;
    // Runs after a filter command is written down (a test's stand-in for the controller).
    std::function<void(const QString&)> afterFilter;

    void setFilterId(const QString& id) override
    {
        // Noted before the hook runs, so the list keeps the order of the commands even if the hook
        // sets off another one.
        calls << "filter " + id;
        if (afterFilter)
            afterFilter(id);
    }
    // Written as the enum's number, which the tests also use as the chip's place in its row:
    // tapping backdrop chip 5 gives "backdrop 5".
    void setBgTreatment(BgTreatment b) override { calls << QStringLiteral("backdrop %1").arg(int(b)); }
    // The expected strings rely on how arg formats: a bool becomes 1 or 0, and a double takes its
    // short form, so 60.0 is written as "corner 60" and 0.56 as "strength 0.56".
    void setBgRemove(bool on) override { calls << QStringLiteral("remove %1").arg(on); }
    void setChromaHue(double v) override { calls << QStringLiteral("hue %1").arg(v); }
    void setChromaStrength(double v) override { calls << QStringLiteral("strength %1").arg(v); }
    void setMirror(bool on) override { calls << QStringLiteral("mirror %1").arg(on); }
    void setCornerRadius(double v) override { calls << QStringLiteral("corner %1").arg(v); }
    void setRuleOfThirds(bool on) override { calls << QStringLiteral("thirds %1").arg(on); }
};

// The page around the card, so its shadow and the dark theme show in renders.
struct Fixture {
    // The order of these members matters. The list refers into editor, and the card is built from
    // editor and page, so both must come first. On destruction page goes before editor and deletes
    // the card as its child, so the card does not outlive the editor it reports to.
    RecordingEditor editor;
    QStringList& calls = editor.calls;
    QWidget page;
    StudioControls* controls;

    explicit Fixture(QSize cardSize = QSize(1000, 236))
        : controls(new StudioControls(editor, &page))
    {
        page.resize(cardSize + QSize(40, 40));
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, palette::color(palette::night));
        page.setPalette(pal);
        page.setAutoFillBackground(true);
        controls->setGeometry(QRect(QPoint(20, 20), cardSize));
        // The card became a child of the page before this call, so it is shown along with it. The
        // isVisible checks in the tests depend on that.
        page.show();
    }
    // The click goes straight to the given widget, so a chip that is scrolled out of its row can
    // be tapped as well.
    void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // A render at the card's natural height (the host scrolls it when its box is lower).
    bool save(const QString& name)
    {
        // Pending layout work has to run before the size hints are read, and again after the
        // resize below, before the grab.
        QCoreApplication::processEvents();
        // heightForWidth is -1 for a widget without such a rule, and max passes over it. As the
        // current height takes part, the card can grow here but not shrink. It keeps the new size
        // afterwards, so a position worked out before a save may no longer hold.
        const int height = std::max({controls->height(), controls->sizeHint().height(),
            controls->minimumSizeHint().height(), controls->heightForWidth(controls->width())});
        controls->resize(controls->width(), height);
        page.resize(controls->width() + 40, height + 40);
        QCoreApplication::processEvents();
        return page.grab().save(QStringLiteral("/tmp/vorka_studio_controls_%1.png").arg(name));
    }
};

}  // namespace

// QTest runs the private slots as tests, in the order they are declared. Each test builds its own
// Fixture, so none depends on the settings or commands another one left behind.
class TestStudioControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VorkaTheme::apply(*qApp); }

    void defaults()
    {
        Fixture f;
        // No setStudio call has been made yet, so these are the values the card starts with: the
        // first filter, the second backdrop and a corner radius of 16 out of 60. The preset and
        // the two chroma sliders stay hidden while background removal is off.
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
        // A switch asks for the opposite of what it shows. All three show off here, so each tap
        // asks for 1.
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
        // A controller answers a command with setStudio. If that call reported the values it was
        // given, they would come back to the controller as new commands.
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
        // The default key is hue 120 with strength 0.72, seen here because the settings above
        // leave both alone.
        QCOMPARE(f.controls->hueSlider()->value(), 120.0);
        QCOMPARE(f.controls->strengthSlider()->value(), 0.72);
        f.tap(f.controls->bluePreset());
        f.tap(f.controls->greenPreset());
        // One tap gives two commands, hue first. The green preset brings the default hue of 120
        // but a strength of 0.58 in place of the default 0.72, so it is not the same as a reset.
        QCOMPARE(f.calls, (QStringList {"hue 220", "strength 0.56", "hue 120", "strength 0.58"}));
        QVERIFY(f.save("roomy_on"));
    }

    void hiddenSlidersKeepTheirValues()
    {
        Fixture f;
        StudioSettings studio;
        studio.bgRemove = true;
        // Both values differ from the defaults of 120 and 0.72, so a slider that was reset while
        // hidden would be noticed.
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
        // Hue 220 lies between cyan (180) and blue (240): blue is full, red is 0, and green has
        // faded to 255 * (240 - 220) / 60 = 85.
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
        // positionOf gives the x of a value on the track, so the drag can name values and needs no
        // knowledge of the slider's margins.
        QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(int(corner->positionOf(0)), 16));
        QTest::mouseMove(corner, QPoint(int(corner->positionOf(30)), 16));
        QTest::mouseMove(corner, QPoint(int(corner->positionOf(60)), 16));
        QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(int(corner->positionOf(60)), 16));
        // The press and the two moves report once each. The release is at the spot of the last
        // move and adds nothing.
        QCOMPARE(f.calls.size(), 3);
        // int() cuts off part of a pixel, which can leave a small fraction in the value, so only
        // the start of the text is compared.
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
        // visibleRegion is empty for a chip that its scroll area clips away completely. The first
        // check waits for the window and its layout to settle; the two plain checks after it count
        // on that having happened.
        QTRY_VERIFY(!f.controls->filterChips().first()->visibleRegion().isEmpty());
        QVERIFY(neon->visibleRegion().isEmpty());
        QVERIFY(studioLight->visibleRegion().isEmpty());

        StudioSettings studio;
        studio.filterId = "neon";
        studio.bgTreatment = BgTreatment::studio;
        f.controls->setStudio(studio);
        // Waits, since the row may scroll only once the event loop has run.
        QTRY_VERIFY(!neon->visibleRegion().isEmpty());
        QTRY_VERIFY(!studioLight->visibleRegion().isEmpty());

        // Another change (the mirror), or a taller card, leaves a row the user scrolled where it is.
        auto* strip = f.controls->filterChips().first()->parentWidget();
        // The content of a scroll area lies inside its viewport, so the way up is strip, viewport,
        // QScrollArea. If that nesting changes, the cast gives null and the check below stops the
        // test.
        auto* row = qobject_cast<QScrollArea*>(strip->parentWidget()->parentWidget());
        QVERIFY(row);
        row->horizontalScrollBar()->setValue(0);
        studio.mirror = true;
        f.controls->setStudio(studio);
        f.controls->resize(f.controls->width(), f.controls->height() + 30);
        // Gives a late scroll time to happen before the check. QTRY_COMPARE would not do here: the
        // bar already stands at 0, so it would pass at once.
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
        // The language changes after the card is built and filled, so the labels have to be
        // rewritten in place and the chosen filter has to survive that.
        const test::InterfaceLanguage english(Language::en);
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
        // Each strip sits in its own scroll area, so its own y says nothing about the other row.
        // Both origins are mapped to the card before they are compared.
        QCOMPARE(filters->mapTo(f.controls, QPoint()).y(), backdrops->mapTo(f.controls, QPoint()).y());
        QVERIFY(f.save("roomy_en"));
        f.controls->setCompact(true);
        f.controls->resize(640, 236);
        QVERIFY(f.save("compact_en"));
        QCOMPARE(f.controls->hueSlider()->width(), 170);
        // In the compact layout the rows are stacked, with the filters on top. The hue slider has
        // also gone from 130 to 170 pixels.
        QTRY_VERIFY(filters->mapTo(f.controls, QPoint()).y() < backdrops->mapTo(f.controls, QPoint()).y());
    }

    void keyboardPressesReportLikeTaps()
    {
        Fixture f;
        // keyClick sends the key to the widget it is given, so this test needs no focus and no
        // active window. Space, Return and Enter all have to work as a press.
        QTest::keyClick(f.controls->bgRemoveSwitch(), Qt::Key_Space);
        QTest::keyClick(f.controls->mirrorSwitch(), Qt::Key_Return);
        QTest::keyClick(f.controls->filterChips()[3], Qt::Key_Space);
        QTest::keyClick(f.controls->backdropChips()[2], Qt::Key_Enter);
        // The expected id is looked up in camFilters, which ties the order of the chips to the
        // order of that list.
        QCOMPARE(f.calls, (QStringList {"remove 1", "mirror 1", "filter " + camFilters()[3].id, "backdrop 2"}));
        // The controls still show the values they were given.
        QVERIFY(!f.controls->bgRemoveSwitch()->value());
        QVERIFY(f.controls->filterChips()[0]->isSelected());
        QVERIFY(!f.controls->filterChips()[3]->isSelected());
    }

    void slidersStepWithTheArrowKeys()
    {
        Fixture f;
        StudioSlider* corner = f.controls->cornerSlider();
        QTest::keyClick(corner, Qt::Key_Right);
        QTest::keyClick(corner, Qt::Key_PageDown);
        QTest::keyClick(corner, Qt::Key_End);
        // Each key starts from 16, as no new value is given back. Right adds a hundredth of the
        // range of 60, so 16.6; Page Down takes off a tenth, 6, which leaves 10; End goes to the
        // maximum.
        QCOMPARE(f.calls, (QStringList {"corner 16.6", "corner 10", "corner 60"}));
        QCOMPARE(corner->value(), 16.0);
    }

    void chipsOfARowAreOneExclusiveGroup()
    {
        Fixture f;
        for (const QList<ChipTile*>& row : {f.controls->filterChips(), f.controls->backdropChips()}) {
            QButtonGroup* group = row[0]->group();
            QVERIFY(group && group->exclusive());
            // With equal sizes, a chip left out of the group, or one from the other row put into
            // it, is noticed.
            QCOMPARE(group->buttons().size(), row.size());
        }
        StudioSettings studio;
        studio.filterId = "noir";
        studio.bgTreatment = BgTreatment::off;
        f.controls->setStudio(studio);
        auto checked = [](const QList<ChipTile*>& row) {
            QList<int> on;
            for (int i = 0; i < row.size(); ++i) {
                if (row[i]->isSelected())
                    on << i;
            }
            return on;
        };
        QCOMPARE(checked(f.controls->filterChips()), QList<int> {7});
        QCOMPARE(checked(f.controls->backdropChips()), QList<int> {0});
        // An unknown id has to leave the row without a selection. Calling setChecked(false) on the
        // checked button of an exclusive QButtonGroup has no effect, so clearing a row takes more
        // than that.
        studio.filterId = "no such filter";
        f.controls->setStudio(studio);
        QCOMPARE(checked(f.controls->filterChips()), QList<int> {});
    }

    void tabFollowsTheScreen_data()
    {
        QTest::addColumn<bool>("bgRemove");
        QTest::newRow("removal off") << false;
        QTest::newRow("removal on") << true;
    }
    void tabFollowsTheScreen()
    {
        // Each chip row is one stop, entered at its selected chip (the arrows move along
        // it); then the switches, the presets and the sliders, left to right.
        QFETCH(bool, bgRemove);
        Fixture f;
        StudioSettings studio;
        studio.bgRemove = bgRemove;
        studio.filterId = "noir";
        f.controls->setStudio(studio);
        // QApplication::focusWidget gives a widget only while its window is active, and the loop
        // below sends each key to that widget.
        QApplication::setActiveWindow(&f.page);
        // Chip 7 is noir, set above, so a row that was entered at its first chip would fail. The
        // backdrop was not set and stays at its default, chip 1.
        QList<QWidget*> expected {f.controls->filterChips()[7], f.controls->backdropChips()[1],
            f.controls->bgRemoveSwitch(), f.controls->mirrorSwitch(), f.controls->thirdsSwitch()};
        if (bgRemove)
            expected << f.controls->greenPreset() << f.controls->bluePreset() << f.controls->hueSlider()
                     << f.controls->strengthSlider();
        expected << f.controls->cornerSlider();

        expected.first()->setFocus(Qt::TabFocusReason);
        QList<QWidget*> order {expected.first()};
        QStringList names;
        // One press for each stop. With removal off there are 6 stops and 6 presses, so the list
        // ends with 7 entries, and the last one shows the step from the end back to the start.
        for (int i = 1; i < expected.size() + 1; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget();
            // Gathered only for the failure message. The accessible name and the text property are
            // joined, so a widget that has just one of them can still be told apart.
            names << (order.last() ? order.last()->accessibleName() + order.last()->property("text").toString()
                                   : QStringLiteral("none"));
        }
        QVERIFY2(order.mid(0, expected.size()) == expected, qPrintable(names.join(QStringLiteral(" > "))));
        QCOMPARE(order.last(), expected.first());  // and round again
        // Backtab goes the same way back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), expected.last());
    }

    void arrowsRunAlongAChipRowAndSelect()
    {
        // As in a radio group: the selection follows the focus, through the controller.
        Fixture f;
        StudioSettings studio;
        // Plays the controller: each filter command comes back as a setting. Without it the chips
        // would report, but the selection would stay on the first one.
        f.editor.afterFilter = [&](const QString& id) {
            studio.filterId = id;
            f.controls->setStudio(studio);
        };
        QApplication::setActiveWindow(&f.page);
        const QList<ChipTile*> chips = f.controls->filterChips();
        chips.first()->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < chips.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QCOMPARE(QApplication::focusWidget(), chips[i]);
            QVERIFY(chips[i]->isSelected());
            QVERIFY(chips[i]->focusRing().shows());
        }
        // One command for each press, so the setStudio call inside the hook has not reported
        // anything again. This is checked before the Left key below, which is a further press.
        QCOMPARE(f.calls.size(), chips.size() - 1);
        QCOMPARE(f.calls.last(), "filter " + camFilters().back().id);
        // The row has scrolled to the chip in focus.
        QTRY_VERIFY(!chips.last()->visibleRegion().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), chips[chips.size() - 2]);
        QVERIFY(chips[chips.size() - 2]->isSelected());
    }

    void everyControlIsNamedByItsLabel_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("tr") << false;
        QTest::newRow("en") << true;
    }
    void everyControlIsNamedByItsLabel()
    {
        QFETCH(bool, english);
        Fixture f;
        StudioSettings studio;
        // With removal on, the presets and the chroma sliders are visible and so take part in the
        // sweep below.
        studio.bgRemove = true;
        f.controls->setStudio(studio);
        const test::InterfaceLanguage shown(english ? Language::en : Language::tr);
        auto name = [](QWidget* w) {
            // Asks for the name the way a screen reader gets it, so a name that comes from a
            // button's text counts too. A widget without an interface gives an empty name and
            // fails.
            QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(w);
            return a11y ? a11y->text(QAccessible::Name) : QString();
        };
        // Goes through all child widgets instead of a fixed list, so a control added later without
        // a name is caught. Widgets that Tab does not reach, or that are hidden, are passed over;
        // the class name tells which kind failed.
        for (QWidget* w : f.controls->findChildren<QWidget*>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&f.page))
                QVERIFY2(!name(w).isEmpty(), w->metaObject()->className());
        }
        for (ChipTile* chip : f.controls->filterChips() + f.controls->backdropChips())
            QCOMPARE(name(chip), chip->label());
        QCOMPARE(name(f.controls->thirdsSwitch()), english ? "Rule-of-thirds" : "Uc bolge kilavuzu");
        QCOMPARE(name(f.controls->filterChips()[0]), english ? "Original" : "Orijinal");
        QCOMPARE(name(f.controls->greenPreset()), english ? "Green preset" : "Yesil preset");
        QCOMPARE(name(f.controls->hueSlider()), english ? "Hue" : "Renk tonu");
        QCOMPARE(name(f.controls->cornerSlider()), english ? "Corner radius" : "Kose yaricapi");
    }

    void focusRingShowsOnlyForTheKeyboard()
    {
        Fixture f(QSize(1000, 236));
        QApplication::setActiveWindow(&f.page);
        ChipTile* chip = f.controls->filterChips()[1];
        StudioSwitch* mirror = f.controls->mirrorSwitch();
        // A click moves the focus with a mouse reason, so the switch has the focus but no ring.
        // The same widget types get their ring from TabFocusReason further down.
        QTest::mouseClick(mirror, Qt::LeftButton);
        QVERIFY(mirror->hasFocus());
        QVERIFY(!mirror->focusRing().shows());
        chip->setFocus(Qt::TabFocusReason);
        QVERIFY(chip->focusRing().shows());
        QVERIFY(f.save("focus_chip"));
        const QImage withRing = f.page.grab().toImage();
        // The ring lies in the tile's glow margin, 3 pixels outside its edge.
        const QPoint ringAt = chip->mapTo(&f.page, QPoint(chip->width() / 2, ChipTile::kGlowPad - 3));
        const QColor ring = withRing.pixelColor(ringAt);
        QVERIFY2(ring.green() > 170 && ring.blue() > 200 && ring.red() < 150, qPrintable(ring.name()));
        mirror->setFocus(Qt::TabFocusReason);
        QVERIFY(f.save("focus_switch"));
        // The same pixel once the focus has moved on. Blue drops from above 200 to below 120, so
        // the bright colour came from the ring and not from the tile.
        const QColor gone = f.page.grab().toImage().pixelColor(ringAt);
        QVERIFY2(gone.blue() < 120, qPrintable(gone.name()));

        // The presets and the sliders show theirs too (for the eye: the saved renders).
        StudioSettings studio;
        studio.bgRemove = true;
        f.controls->setStudio(studio);
        f.controls->greenPreset()->setFocus(Qt::TabFocusReason);
        QVERIFY(f.save("focus_preset"));
        StudioSlider* hue = f.controls->hueSlider();
        hue->setFocus(Qt::TabFocusReason);
        QVERIFY(f.save("focus_slider"));
        // Grabbed after the save, as turning removal on can make the card need more height.
        // Position and picture then belong to the same layout.
        const QImage sliderShot = f.page.grab().toImage();
        // x is where the current value lies on the track, and y is 11 pixels above the slider's
        // middle line, where the top of the ring is expected.
        const QPoint ringTop = hue->mapTo(&f.page, QPoint(int(hue->positionOf(hue->value())), hue->height() / 2 - 11));
        const QColor sliderRing = sliderShot.pixelColor(ringTop);
        QVERIFY2(sliderRing.green() > 170 && sliderRing.blue() > 200, qPrintable(sliderRing.name()));
    }
};

QTEST_MAIN(TestStudioControls)
#include "tst_studio_controls.moc"
