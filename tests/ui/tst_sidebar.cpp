/*
 * Drives the whole sidebar the way a user and the controller would and checks what it shows: tab
 * order, accessible names, language switching, the pairing QR code and the focus ring. Each test
 * builds its own Fixture, which shows a real window over a HostShellState, and then acts through
 * key and mouse events or through setters and signals. Only the QR test that follows the session
 * code calls start(), against a relay stub; the others feed in what they need directly. Two event
 * filters count paints and style changes, so a test can prove that an update left a widget alone.
 */
#include "core/settings.h"
#include "host/host_shell_state.h"
#include "support/interface_language.h"
#include "support/qr_decode.h"
#include "support/relay_stub.h"
#include "ui/sidebar/audio_card.h"
#include "ui/sidebar/connection_card.h"
#include "ui/sidebar/live_card.h"
#include "ui/sidebar/pairing_card.h"
#include "ui/sidebar/record_button.h"
#include "ui/sidebar/sidebar.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/lang_pill.h"
#include "ui/widgets/qr_code_view.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

using namespace vorka;
using vorka::test::decodeQrCodes;
using vorka::test::RelayStub;

namespace {

// The sidebar over a controller that is never started: no server, no encoder.
struct Fixture {
    // Declared before the window so that it outlives it: members are destroyed in reverse order,
    // and the window deletes its child sidebar, which was built over this state.
    HostShellState state;
    QWidget window;
    Sidebar* sidebar;

    explicit Fixture(HostShellState::Options options = {})
        : state(Language::tr, std::move(options))
        , sidebar(new Sidebar(state, &window))
    {
        window.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, palette::color(palette::night));
        window.setPalette(pal);
        window.resize(368, 900);
        // No layout places the sidebar; the rectangle leaves 14 pixels on every side: 14 + 340 +
        // 14 = 368 and 14 + 872 + 14 = 900.
        sidebar->setGeometry(14, 14, 340, 872);
        window.show();
        // Keyboard focus is reported only in an active window, and the tab and focus ring tests
        // rest on focusWidget() and hasFocus().
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    // Sidebar coordinates let controls that sit in different cards be compared; their own
    // geometry() is relative to their parents.
    QRect boxOf(const QWidget* w) const { return QRect(w->mapTo(sidebar, QPoint(0, 0)), w->size()); }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints as usual while it is counted.
        return false;
    }
};

// Counts the style changes (a re-polish or a new style sheet) of a widget and all below it.
class StyleChangeCounter : public QObject {
public:
    // Watches the widgets that exist at this moment; a child added later is not counted.
    explicit StyleChangeCounter(QWidget* root)
    {
        root->installEventFilter(this);
        for (QWidget* w : root->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    // Class names instead of a number, so a failure message tells which widgets were restyled.
    QStringList changed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            changed << QString::fromLatin1(watched->metaObject()->className());
        return false;
    }
};

// Presses Tab from the given widget and returns the stops in the order met, the first one
// included. The walk ends when focus comes back to the start or is lost; the limit of 60 presses
// ends a cycle that never returns there.
QList<QWidget*> tabCycleFrom(QWidget* first)
{
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> seen {first};
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == first)
            break;
        seen << now;
    }
    return seen;
}

}  // namespace

// QtTest runs the private slots in turn: initTestCase() once before the tests, and a slot ending
// in _data to supply the rows for the test it is named after.
class TestSidebar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VorkaTheme::apply(*qApp); }

    void tabRunsThroughEveryControlTopToBottom()
    {
        Fixture f;
        const QList<QWidget*> order = tabCycleFrom(f.sidebar->pill(Language::tr));
        QStringList names;
        for (QWidget* w : order)
            names << QString::fromLatin1(w->metaObject()->className());
        // Every visible control that Tab may reach is reached, once.
        QList<QWidget*> controls;
        for (QWidget* w : f.sidebar->findChildren<QWidget*>()) {
            // A disabled control is no tab stop. The copy button drops out here for that reason,
            // as no code has been set.
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&f.window) && w->isEnabled())
                controls << w;
        }
        // The sets show that nothing is missing or extra, but they hide repeats, so the sizes are
        // compared as well: stops A, B, B against controls A, B pass the first check and fail the
        // second with 3 against 2.
        QCOMPARE(QSet<QWidget*>(order.begin(), order.end()), QSet<QWidget*>(controls.begin(), controls.end()));
        QCOMPARE(order.size(), controls.size());
        QCOMPARE(order[0], f.sidebar->pill(Language::tr));
        QCOMPARE(order[1], f.sidebar->pill(Language::en));
        QCOMPARE(order.last(), f.sidebar->recordButton());
        // On screen: each stop lies below the one before, or right of it on the same line.
        for (int i = 1; i < order.size(); ++i) {
            const QRect before = f.boxOf(order[i - 1]);
            const QRect now = f.boxOf(order[i]);
            // Two stops share a line when their vertical spans overlap, so controls of unequal
            // height in one row still match: spans 10 to 39 and 14 to 35 overlap because 14 < 39
            // and 10 < 35.
            const bool sameLine = now.top() < before.bottom() && before.top() < now.bottom();
            QVERIFY2(sameLine ? now.left() > before.left() : now.top() >= before.bottom(),
                qPrintable(names.join(QStringLiteral(" > "))));
        }
    }

    void copyButtonJoinsTheTabOrderOnceACodeIsKnown()
    {
        Fixture f;
        QAbstractButton* copy = f.sidebar->pairingCard()->copyButton();
        QVERIFY(!tabCycleFrom(f.sidebar->pill(Language::tr)).contains(copy));  // nothing to copy yet
        f.sidebar->pairingCard()->setCode(QStringLiteral("123456"));
        const QList<QWidget*> order = tabCycleFrom(f.sidebar->pill(Language::tr));
        // The pills are stops 0 and 1, so the copy button comes directly after them.
        QCOMPARE(order.indexOf(copy), 2);
        copy->setFocus(Qt::TabFocusReason);
        f.window.grab().save(QStringLiteral("/tmp/vorka_sidebar_focus_copy.png"));
    }

    void everyControlHasAnAccessibleName_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("tr") << false;
        QTest::newRow("en") << true;
    }
    void everyControlHasAnAccessibleName()
    {
        QFETCH(bool, english);
        const Language language = english ? Language::en : Language::tr;
        Fixture f;
        const test::InterfaceLanguage shown(language);
        // The two calls reach different things: InterfaceLanguage changes the language the texts
        // are looked up in, while the state's language decides which pill is selected.
        f.state.setLanguage(language);
        f.sidebar->pairingCard()->setCode(QStringLiteral("123456"));
        // The sidebar's own controls; the broadcast cards name theirs themselves.
        QList<QWidget*> own {f.sidebar->pill(Language::tr), f.sidebar->pill(Language::en)};
        own += f.sidebar->pairingCard()->findChildren<QWidget*>();
        own += f.sidebar->connectionCard()->findChildren<QWidget*>();
        for (QWidget* w : own) {
            // findChildren() also returns labels and plain containers, which need no name for this
            // check.
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&f.window))
                continue;
            QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a11y);
            QVERIFY2(!a11y->text(QAccessible::Name).isEmpty(), w->metaObject()->className());
        }
        auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        QCOMPARE(name(f.sidebar->pill(Language::tr)), QStringLiteral("TR"));
        QCOMPARE(name(f.sidebar->pairingCard()->copyButton()),
            language == Language::tr ? QStringLiteral("Kopyala") : QStringLiteral("Copy"));
    }

    void aStatusChangeSetsTheStatusAndNothingElse()
    {
        Fixture f;
        QComboBox* picker = f.sidebar->audioCard()->picker();
        QSignalSpy removed(picker->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(picker->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(picker->model(), &QAbstractItemModel::rowsInserted);
        picker->showPopup();
        QVERIFY(picker->view()->isVisible());
        // Created once the drop-down is open, so style changes caused by opening it do not count.
        StyleChangeCounter styles(f.sidebar);

        // As the commands do it: a status, then a clock second and a job change.
        f.state.showStatus(QStringLiteral("Kayit basladi"));
        emit f.state.broadcast().clockTicked(CaptureJob::recording);
        f.state.showStatus(QStringLiteral("Kayit basladi: 00:01"));
        emit f.state.broadcast().jobChanged(CaptureJob::recording);
        QCoreApplication::processEvents();

        QCOMPARE(f.sidebar->connectionCard()->statusText(), QStringLiteral("Kayit basladi: 00:01"));
        // Counts cannot be negative, so a sum of zero means that none of the three signals came.
        QCOMPARE(removed.count() + reset.count() + inserted.count(), 0);
        QVERIFY(picker->view()->isVisible());  // the open drop-down stays open
        QVERIFY2(styles.changed.isEmpty(), qPrintable(styles.changed.join(' ')));
        picker->hidePopup();
    }

    void aLanguageChangeReTextsTheCards()
    {
        Fixture f;
        QVERIFY(f.sidebar->pill(Language::tr)->isSelected());
        const test::InterfaceLanguage english(Language::en);
        f.state.setLanguage(Language::en);
        QVERIFY(f.sidebar->pill(Language::en)->isSelected());
        QVERIFY(!f.sidebar->pill(Language::tr)->isSelected());
        QCOMPARE(f.sidebar->pairingCard()->copyButton()->toolTip(), QStringLiteral("Copy"));
        QCOMPARE(f.sidebar->connectionCard()->findChild<SectionLabel*>()->shownText(), QStringLiteral("LINK"));
        // Nothing in this test sets a status, so this is the initial text, translated in place.
        QCOMPARE(f.sidebar->connectionCard()->statusText(), QStringLiteral("Starting..."));
    }

    void noQrCodeWithoutThePhonePageSetting()
    {
        // Settings without a phone page: the pairing card is the one it always was.
        Fixture f;
        // A precondition: with a page set by default, the hidden QR code below would prove
        // nothing.
        QVERIFY(f.state.settings().phonePageUrl.isEmpty());
        f.sidebar->pairingCard()->setCode(QStringLiteral("123456"));
        QVERIFY(!f.sidebar->pairingCard()->qrCode()->isVisibleTo(&f.window));
    }

    void pairingQrCodeFollowsTheSessionCode()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        HostShellState::Options options;
        options.signalingUrl = relay.url();
        options.settings.phonePageUrl = QUrl(QStringLiteral("https://192.168.1.20:8443/phone"));
        Fixture f(options);
        HostShellState& state = f.state;
        PairingCard* card = f.sidebar->pairingCard();
        QVERIFY(!card->qrCode()->isVisible());  // no code yet

        state.start();
        // The connection runs through the event loop, so the test waits for the controller's first
        // message before it answers as the relay.
        QTRY_COMPARE(relay.received.size(), 1);
        relay.sendJson({{"type", "hosted"}, {"code", "482913"}});
        QTRY_VERIFY(card->qrCode()->isVisible());
        QCoreApplication::processEvents();
        const QImage shot = f.window.grab().toImage();
        shot.save(QStringLiteral("/tmp/vorka_sidebar_qr.png"));
        // Reading the code from the window's picture proves that it can be scanned as drawn. The
        // session code is added to the page address as a query: /phone with 482913 becomes
        // /phone?code=482913.
        QCOMPARE(decodeQrCodes(shot), QStringList {"https://192.168.1.20:8443/phone?code=482913"});

        // A status tick leaves the QR code alone: it is not even repainted.
        PaintCounter paints(card->qrCode());
        state.showStatus(QStringLiteral("Kayit basladi: 00:01"));
        emit state.broadcast().clockTicked(CaptureJob::recording);
        // Requested repaints are delivered by the event loop; without this call the count would be
        // zero in any case.
        QCoreApplication::processEvents();
        QCOMPARE(paints.paints, 0);

        // A new code from the relay gives a new QR code.
        relay.sendJson({{"type", "hosted"}, {"code", "771204"}});
        QTRY_COMPARE(card->code(), QStringLiteral("771204"));
        QCoreApplication::processEvents();
        QCOMPARE(decodeQrCodes(f.window.grab().toImage()), QStringList {"https://192.168.1.20:8443/phone?code=771204"});
    }

    void pillsReportTheLanguageByKeyboard()
    {
        Fixture f;
        // The signal is only a request. Nothing in this test answers it, so the state keeps
        // Turkish.
        QSignalSpy chosen(&f.state, &HostShellState::languageRequested);
        LangPill* en = f.sidebar->pill(Language::en);
        en->setFocus(Qt::TabFocusReason);
        QTest::keyClick(en, Qt::Key_Return);
        QTest::keyClick(en, Qt::Key_Enter);
        QTest::keyClick(en, Qt::Key_Space);
        QCOMPARE(chosen.count(), 3);
        QVERIFY(chosen.first().first().value<Language>() == Language::en);
        // The pill shows the language the controller holds, not the press.
        QVERIFY(!en->isSelected());
    }

    void rendersWithTheFocusRingOnlyOnKeyboardFocus()
    {
        Fixture f;
        f.window.grab().save(QStringLiteral("/tmp/vorka_sidebar.png"));
        LangPill* tr = f.sidebar->pill(Language::tr);
        LangPill* en = f.sidebar->pill(Language::en);
        QTest::mouseClick(en, Qt::LeftButton);
        QVERIFY(en->hasFocus());
        QVERIFY(!en->focusRing().shows());  // a click shows no ring
        // Shift+Tab goes back one stop, from the second pill to the first, and gives focus with a
        // keyboard reason.
        QTest::keyClick(en, Qt::Key_Backtab);
        QVERIFY(tr->hasFocus());
        QVERIFY(tr->focusRing().shows());
        const QImage shot = f.window.grab().toImage();
        shot.save(QStringLiteral("/tmp/vorka_sidebar_focus.png"));
        // The ring runs just inside the pill's edge, in cyan.
        const QRect box(tr->mapTo(&f.window, QPoint(0, 0)), tr->size());
        // Samples the middle of the top edge, two pixels down. The limits are loose because
        // blending shifts the exact colour.
        const QColor ring = shot.pixelColor(box.center().x(), box.top() + 2);
        QVERIFY2(ring.green() > 180 && ring.blue() > 200 && ring.red() < 150, qPrintable(ring.name()));
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestSidebar)
#include "tst_sidebar.moc"
