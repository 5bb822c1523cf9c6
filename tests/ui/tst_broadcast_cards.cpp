/*
 * Drives the sidebar's audio, live and record cards with simulated mouse and key events and checks
 * their state against the command object they share. Before each test init() makes a new recorder
 * and new commands, a test that needs widgets builds a CardsPage on them, and cleanup() ends the
 * jobs before destroying both. The recorder runs a fake encoder program steered by environment
 * variables, so phases that depend on it are awaited with the QTRY macros. Expected texts are
 * Turkish unless an InterfaceLanguage object in scope switches them. Screenshots go to /tmp for
 * viewing and are compared with nothing.
 */
#include "capture/recorder.h"
#include "core/stream_platform.h"
#include "host/broadcast_commands.h"
#include "support/fake_broadcast_host.h"
#include "support/interface_language.h"
#include "support/test_paths.h"
#include "ui/sidebar/audio_card.h"
#include "ui/sidebar/live_card.h"
#include "ui/sidebar/record_button.h"
#include "ui/theme/theme.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace vorka;
using namespace std::chrono_literals;

namespace {

using FakeHost = vorka::test::FakeBroadcastHost;

// The three cards stacked on a dark page at the sidebar's usual width.
struct CardsPage {
    // Held by value and parent of the three cards, so the pointers below stay valid exactly as
    // long as this struct. Tests keep it as a local, which means the cards are gone before
    // cleanup() destroys the commands they were given.
    QWidget page;
    AudioCard* audio;
    LiveCard* live;
    RecordButton* record;

    explicit CardsPage(BroadcastCommands* commands)
    {
        page.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, palette::color(palette::night));
        page.setPalette(pal);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(12);
        // The cards start without a parent. addWidget() gives them to the page, because the layout
        // is already installed on it, and the page then deletes them.
        audio = new AudioCard(commands);
        live = new LiveCard(commands);
        record = new RecordButton(commands);
        column->addWidget(audio);
        column->addWidget(live);
        column->addSpacing(8);
        column->addWidget(record);
        // The size hint has to be read after the cards are in the layout, or the height would
        // leave them out. The width leaves 330 - 2 * 24 = 282 px for the cards.
        page.resize(330, page.sizeHint().height());
        page.show();
    }
    // The wait runs the event loop, so an encoder that is finishing goes on finishing meanwhile. A
    // test that shoots during the stopping phase needs a quit delay well above 400 ms.
    void shoot(const QString& path)
    {
        QTest::qWait(400);  // looks that change glide for 320 ms
        page.grab().save(path);
    }
};

}  // namespace

class TestBroadcastCards : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::unique_ptr<DesktopRecorder> recorder_;
    // One host serves the whole run. Unlike the recorder and the commands it is not rebuilt in
    // init(), so whatever state it holds passes from test to test.
    FakeHost host_;
    // Declared after the recorder and the host it is built on, so that it is also destroyed before
    // them.
    std::unique_ptr<BroadcastCommands> commands_;

private slots:
    void initTestCase()
    {
        // Test mode points the standard writable locations at separate directories, which keeps a
        // run away from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        VorkaTheme::apply(*qApp);
        // The QApplication exists by now, so this value reaches only what reads the variable
        // later, such as child processes, which inherit it.
        qputenv("DISPLAY", ":424");
        qputenv("FAKE_ENCODER_STDOUT_FILE", test::testData("pulse/ffmpeg_sources_pulse.stdout").toLocal8Bit());
    }

    void init()
    {
        // Environment variables outlive the test that sets them. Without this, the 3000 ms of the
        // stopping test would also slow the encoders of the tests after it.
        qunsetenv("FAKE_ENCODER_QUIT_DELAY_MS");
        recorder_ = std::make_unique<DesktopRecorder>();
        recorder_->setFfmpegPath(test::builtProgram("vorka-fake-encoder"));
        recorder_->setRecordingsFolder(dir_.filePath("Recordings"));
        commands_ = std::make_unique<BroadcastCommands>(*recorder_, host_);
    }

    // Runs after failed tests too. The jobs are asked to end, the event loop turns until neither
    // recording nor live is left, and only then do the commands go, before the recorder they refer
    // to. The default QTRY limit of 5 s leaves room for the longest quit delay used here, 3 s.
    void cleanup()
    {
        commands_->shutdown();
        QTRY_VERIFY(!recorder_->isRecording() && !recorder_->isLive());
        commands_.reset();
        recorder_.reset();
    }

    void recordButtonTexts()
    {
        QCOMPARE(RecordButton::labelText(JobPhase::idle, 0s), QStringLiteral("KAYDI BASLAT"));
        // Minutes do not roll over into hours: 3725 s is 62 * 60 + 5, shown as 62:05.
        QCOMPARE(RecordButton::labelText(JobPhase::running, 3725s), QStringLiteral("DURDUR  62:05"));
        // The elapsed time is ignored while stopping, so the 9 s appear nowhere in the label.
        QCOMPARE(RecordButton::labelText(JobPhase::stopping, 9s), QStringLiteral("DURDURULUYOR..."));
        const test::InterfaceLanguage english(Language::en);
        // A job that is still starting keeps the idle label. The clock and the stop wording come
        // with the running phase.
        QCOMPARE(RecordButton::labelText(JobPhase::starting, 0s), QStringLiteral("START RECORDING"));
        QCOMPARE(RecordButton::labelText(JobPhase::running, 7s), QStringLiteral("STOP  00:07"));
        QCOMPARE(RecordButton::labelText(JobPhase::stopping, 9s), QStringLiteral("STOPPING..."));
    }

    // An encoder that takes 3 s to finish its file: the button says so, is disabled, and
    // takes no press (mouse or keyboard) until the file is done.
    void recordButtonShowsTheStoppingPhase()
    {
        // Has to come before the click that starts the recording, since a process receives its
        // environment when it is launched.
        qputenv("FAKE_ENCODER_QUIT_DELAY_MS", "3000");
        CardsPage page(commands_.get());
        page.page.activateWindow();
        // hasFocus() is true only inside the active window, so the focus checks below would fail
        // without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&page.page));
        RecordButton* button = page.record;
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(commands_->recordPhase(), JobPhase::running);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        // Compared without waiting: the key press itself must move the phase to stopping, leaving
        // no gap in which a second press could count.
        QCOMPARE(commands_->recordPhase(), JobPhase::stopping);
        QVERIFY(!button->hasFocus());  // Qt moves the focus off a disabled control
        QCOMPARE(button->labelText(), QStringLiteral("DURDURULUYOR..."));
        QVERIFY(!button->isEnabled());
        page.shoot("/tmp/vorka_broadcast_cards_stopping.png");

        // Created after the press that stopped the recording, so it counts only clicks made on the
        // disabled button.
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(clicked.size(), 0);
        // With the 400 ms spent in shoot(), about 1.4 s of the 3 s delay are over here, so the
        // phase must still be stopping.
        QTest::qWait(1000);
        QCOMPARE(commands_->recordPhase(), JobPhase::stopping);
        QCOMPARE(button->labelText(), QStringLiteral("DURDURULUYOR..."));

        QTRY_COMPARE_WITH_TIMEOUT(commands_->recordPhase(), JobPhase::idle, 10000);
        QCOMPARE(button->labelText(), QStringLiteral("KAYDI BASLAT"));
        QVERIFY(button->isEnabled());
        QVERIFY(button->hasFocus());  // and it comes back, so the next Space lands here again
        // Gives a press that had been queued while disabled time to start a new recording, which
        // the next check would then see.
        QTest::qWait(200);
        QCOMPARE(commands_->recordPhase(), JobPhase::idle);  // no press was kept for later
    }

    // The record button is a real button: focusable, pressed by Space and Enter, and named
    // by its label for screen readers.
    void recordButtonWorksFromTheKeyboard()
    {
        CardsPage page(commands_.get());
        RecordButton* button = page.record;
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        // Qt owns and caches this interface, so it is not deleted here. It reads the name from the
        // live widget, so the same pointer serves for all the later checks.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("KAYDI BASLAT"));

        // The event is sent straight to the button, so this test needs neither an active window
        // nor the focus.
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_COMPARE(commands_->recordPhase(), JobPhase::running);
        // Read as soon as the running phase is seen, within the first second, while the clock is
        // still at 00:00.
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("DURDUR  00:00"));
        QTest::keyClick(button, Qt::Key_Enter);
        QTRY_COMPARE(commands_->recordPhase(), JobPhase::idle);
        const test::InterfaceLanguage english(Language::en);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("START RECORDING"));
    }

    void everyFieldIsNamedForScreenReaders_data()
    {
        QTest::addColumn<bool>("english");
        // The names must stand in the same order as the fields list in the test, because the two
        // are compared index by index.
        QTest::addColumn<QStringList>("names");
        QTest::newRow("tr") << false
                            << QStringList {"Ses girisi", "Yayin platformu", "RTMP yayin URL", "Yayin anahtari"};
        QTest::newRow("en") << true
                            << QStringList {"Audio input", "Streaming platform", "RTMP ingest URL", "Stream key"};
    }
    void everyFieldIsNamedForScreenReaders()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, names);
        CardsPage page(commands_.get());
        // Switched after the cards are built, so the English row also proves that existing widgets
        // get their names renewed.
        const test::InterfaceLanguage shown(english ? Language::en : Language::tr);
        // Qt on Linux reads a combo box's current text as its name; elsewhere (Windows) the
        // accessible name is what a screen reader says for it.
        auto name = [](QWidget* w) {
            return qobject_cast<QComboBox*>(w) ? w->accessibleName()
                                               : QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        const QList<QWidget*> fields {
            page.audio->picker(), page.live->platformPicker(), page.live->urlField(), page.live->keyField()};
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(name(fields[i]), names[i]);
        // Catches controls beyond the four listed, such as the buttons. isVisibleTo() leaves out
        // those hidden within the page, and a failure prints the class of the unnamed widget.
        for (QWidget* w : page.page.findChildren<QWidget*>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&page.page))
                QVERIFY2(!name(w).isEmpty(), w->metaObject()->className());
        }
    }

    void recordButtonToggles()
    {
        CardsPage page(commands_.get());
        QCOMPARE(page.record->height(), 64);
        QTest::mouseClick(page.record, Qt::LeftButton);
        QTRY_VERIFY(commands_->recording());
        QCOMPARE(page.record->labelText(), QStringLiteral("DURDUR  00:00"));
        QVERIFY(!page.audio->picker()->isEnabled());  // the input is locked while recording
        QVERIFY(page.live->toggleButton()->isEnabled());
        page.shoot("/tmp/vorka_broadcast_cards_recording.png");
        QTest::mouseClick(page.record, Qt::LeftButton);
        QTRY_VERIFY(!commands_->recording());
        QCOMPARE(page.record->labelText(), QStringLiteral("KAYDI BASLAT"));
        QVERIFY(page.audio->picker()->isEnabled());
    }

    void audioPickerOffersNoAudioAndDevices()
    {
        CardsPage page(commands_.get());
        QComboBox* picker = page.audio->picker();
        QCOMPARE(picker->count(), 1);
        QCOMPARE(picker->currentText(), QStringLiteral("Ses yok"));

        commands_->startAudioDiscovery();
        // Discovery finishes in the background. It yields two devices after the fixed "no audio"
        // entry, and the selection moves from that entry to the first device.
        QTRY_COMPARE(picker->count(), 3);
        QCOMPARE(picker->itemText(1), QStringLiteral("vorka_null.monitor"));
        QCOMPARE(picker->currentText(), QStringLiteral("vorka_null.monitor"));
        picker->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it to act out the pick.
        emit picker->activated(0);
        // "No audio" is an empty optional, not an empty device name.
        QCOMPARE(commands_->selectedAudioDevice(), std::optional<QString>());
        picker->setCurrentIndex(2);
        emit picker->activated(2);
        QCOMPARE(commands_->selectedAudioDevice(), std::optional<QString>("vorka_sine"));

        const test::InterfaceLanguage english(Language::en);
        QCOMPARE(picker->itemText(0), QStringLiteral("No audio"));
        QCOMPARE(picker->currentText(), QStringLiteral("vorka_sine"));
        page.shoot("/tmp/vorka_broadcast_cards_devices.png");
    }

    // A live clock tick refreshes the cards: an open drop-down keeps its entries and its
    // highlight.
    void liveTickLeavesTheOpenAudioPickerAlone()
    {
        CardsPage page(commands_.get());
        commands_->startAudioDiscovery();
        QComboBox* picker = page.audio->picker();
        QTRY_COMPARE(picker->count(), 3);
        picker->showPopup();
        QTRY_VERIFY(picker->view()->isVisible());
        // Moves only the highlight, to row 2, while the chosen entry is still row 1. A refill that
        // put the highlight back on the chosen entry would be noticed.
        picker->view()->setCurrentIndex(picker->model()->index(2, 0));
        // Together the three spies notice a refill by model reset as well as one that removes and
        // inserts rows. Renaming an entry in place triggers none of them.
        QSignalSpy reset(picker->model(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(picker->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(picker->model(), &QAbstractItemModel::rowsInserted);

        commands_->setStreamKey("k");
        commands_->toggleLive();
        // Waiting for a full second makes sure that the live clock has moved on while the list is
        // open.
        QTRY_VERIFY_WITH_TIMEOUT(commands_->liveElapsed() >= 1s, 5000);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(inserted.size(), 0);
        QVERIFY(picker->view()->isVisible());
        QCOMPARE(picker->view()->currentIndex().row(), 2);

        // A language change renames the "no audio" entry in place.
        const test::InterfaceLanguage english(Language::en);
        QCOMPARE(picker->itemText(0), QStringLiteral("No audio"));
        QCOMPARE(reset.size() + removed.size() + inserted.size(), 0);
        picker->hidePopup();
    }

    // The live card's looks come from the theme through its "live" property: red while live,
    // blue otherwise, and dimmed while the encoder finishes; no style sheet of its own.
    void liveCardFollowsThePhaseThroughTheTheme()
    {
        // Leaves time for the checks in the stopping phase and the 400 ms of shoot() before the
        // encoder is done.
        qputenv("FAKE_ENCODER_QUIT_DELAY_MS", "1500");
        CardsPage page(commands_.get());
        QPushButton* toggle = page.live->toggleButton();
        // Handles pending events first, so that a change of style is applied, then samples one
        // pixel of the button's fill, 8 px from the left at half height.
        auto edgeColour = [&] {
            QCoreApplication::processEvents();
            return toggle->grab().toImage().pixelColor(8, toggle->height() / 2);
        };
        QVERIFY(toggle->styleSheet().isEmpty());
        QVERIFY(page.live->styleSheet().isEmpty());
        QCOMPARE(edgeColour(), palette::color(palette::blue));

        commands_->setStreamKey("k");
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_COMPARE(commands_->livePhase(), JobPhase::running);
        QCOMPARE(toggle->property("live").toBool(), true);
        QCOMPARE(edgeColour(), palette::color(palette::red));
        QVERIFY(toggle->styleSheet().isEmpty());

        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(commands_->livePhase(), JobPhase::stopping);
        QCOMPARE(page.live->toggleText(), QStringLiteral("Durduruluyor..."));
        QVERIFY(!toggle->isEnabled());
        // The dimmed shade itself is not fixed here, only that it is no longer the plain live red.
        QVERIFY(edgeColour() != palette::color(palette::red));
        page.shoot("/tmp/vorka_broadcast_cards_live_stopping.png");
        // Stays in scope to the end of the test, which is why the idle text below is expected in
        // English.
        const test::InterfaceLanguage english(Language::en);
        QCOMPARE(page.live->toggleText(), QStringLiteral("Stopping..."));

        QTRY_COMPARE_WITH_TIMEOUT(commands_->livePhase(), JobPhase::idle, 10000);
        QVERIFY(toggle->isEnabled());
        QCOMPARE(page.live->toggleText(), QStringLiteral("Start Live"));
        QCOMPARE(edgeColour(), palette::color(palette::blue));
    }

    void liveCardPlatformsAndFields()
    {
        CardsPage page(commands_.get());
        QComboBox* platforms = page.live->platformPicker();
        QCOMPARE(platforms->count(), 4);
        QCOMPARE(platforms->itemText(0), QStringLiteral("Twitch"));
        QCOMPARE(platforms->itemText(3), QStringLiteral("Ozel RTMP"));
        QCOMPARE(page.live->urlField()->text(), defaultIngestUrl(StreamPlatformPreset::twitch, Settings::defaults()));

        platforms->setCurrentIndex(1);
        emit platforms->activated(1);
        QCOMPARE(commands_->streamPlatform(), StreamPlatformPreset::dlive);
        QCOMPARE(page.live->urlField()->text(), defaultIngestUrl(StreamPlatformPreset::dlive, Settings::defaults()));

        // Emptied first, or the typed address would be added to the platform's default one.
        page.live->urlField()->clear();
        QTest::keyClicks(page.live->urlField(), "rtmp://127.0.0.1:1/live");
        QCOMPARE(commands_->liveUrl(), QStringLiteral("rtmp://127.0.0.1:1/live"));
        QTest::keyClicks(page.live->keyField(), "secret");
        QCOMPARE(commands_->streamKey(), QStringLiteral("secret"));
        QCOMPARE(page.live->keyField()->echoMode(), QLineEdit::Password);
        // U+2022 is the bullet: one for each of the six letters typed.
        QCOMPARE(page.live->keyField()->displayText(), QString(6, QChar(0x2022)));

        QVERIFY(page.live->errorLabel()->isHidden());
        QVERIFY(!page.live->clockShown());
        QCOMPARE(page.live->toggleText(), QStringLiteral("Canli yayina basla"));
        // Not const like in the other tests, because show() turns it back to Turkish for the
        // checks that follow.
        test::InterfaceLanguage shown(Language::en);
        QCOMPARE(page.live->toggleText(), QStringLiteral("Start Live"));
        QCOMPARE(platforms->itemText(3), QStringLiteral("Custom RTMP"));
        shown.show(Language::tr);

        QTest::mouseClick(page.live->toggleButton(), Qt::LeftButton);
        QTRY_VERIFY(commands_->live());
        QCOMPARE(page.live->toggleText(), QStringLiteral("Canli yayini durdur"));
        QVERIFY(page.live->clockShown());
        // The live clock has an hours field from the start, unlike the record button's minutes and
        // seconds.
        QCOMPARE(page.live->elapsedText(), QStringLiteral("00:00:00"));
        page.shoot("/tmp/vorka_broadcast_cards_live.png");
        QTest::mouseClick(page.live->toggleButton(), Qt::LeftButton);
        QTRY_VERIFY(!commands_->live());
        QCOMPARE(page.live->toggleText(), QStringLiteral("Canli yayina basla"));
    }

    void liveCardShowsHints()
    {
        CardsPage page(commands_.get());
        page.live->urlField()->clear();
        // Typing only spaces must count as having no URL, so the click brings up the hint at once
        // instead of going live.
        QTest::keyClicks(page.live->urlField(), "   ");
        QTest::mouseClick(page.live->toggleButton(), Qt::LeftButton);
        QVERIFY(!page.live->errorLabel()->isHidden());
        QCOMPARE(page.live->errorLabel()->text(), QStringLiteral("Once RTMP yayin URL gir."));
        page.shoot("/tmp/vorka_broadcast_cards_idle.png");
    }
};

// Creates the QApplication before the test object. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBroadcastCards)
#include "tst_broadcast_cards.moc"
