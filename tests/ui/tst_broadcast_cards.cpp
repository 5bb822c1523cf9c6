#include "capture/recorder.h"
#include "core/stream_platform.h"
#include "host/broadcast_commands.h"
#include "support/fake_broadcast_host.h"
#include "support/test_paths.h"
#include "ui/broadcast_cards.h"
#include "ui/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
        audio = new AudioCard(commands);
        live = new LiveCard(commands);
        record = new RecordButton(commands);
        column->addWidget(audio);
        column->addWidget(live);
        column->addSpacing(8);
        column->addWidget(record);
        page.resize(330, page.sizeHint().height());
        page.show();
    }
    void shoot(const QString& path)
    {
        QCoreApplication::processEvents();
        page.grab().save(path);
    }
};

}  // namespace

class TestBroadcastCards : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::unique_ptr<DesktopRecorder> recorder_;
    FakeHost host_;
    std::unique_ptr<BroadcastCommands> commands_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        VorkaTheme::apply(*qApp);
        qputenv("DISPLAY", ":424");
        qputenv("FAKE_ENCODER_STDOUT_FILE", test::testData("pulse/ffmpeg_sources_pulse.stdout").toLocal8Bit());
    }

    void init()
    {
        recorder_ = std::make_unique<DesktopRecorder>();
        recorder_->setFfmpegPath(test::builtProgram("vorka-fake-encoder"));
        recorder_->setRecordingsFolder(dir_.filePath("Recordings"));
        commands_ = std::make_unique<BroadcastCommands>(*recorder_, host_);
    }

    void cleanup()
    {
        commands_->shutdown();
        QTRY_VERIFY(!recorder_->isRecording() && !recorder_->isLive());
        commands_.reset();
        recorder_.reset();
    }

    void recordButtonTexts()
    {
        QCOMPARE(RecordButton::labelText(Language::tr, false, 0s), QStringLiteral("KAYDI BASLAT"));
        QCOMPARE(RecordButton::labelText(Language::en, false, 0s), QStringLiteral("START RECORDING"));
        QCOMPARE(RecordButton::labelText(Language::tr, true, 3725s), QStringLiteral("DURDUR  62:05"));
        QCOMPARE(RecordButton::labelText(Language::en, true, 7s), QStringLiteral("STOP  00:07"));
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
        QTRY_COMPARE(picker->count(), 3);
        QCOMPARE(picker->itemText(1), QStringLiteral("vorka_null.monitor"));
        QCOMPARE(picker->currentText(), QStringLiteral("vorka_null.monitor"));
        picker->setCurrentIndex(0);
        emit picker->activated(0);
        QCOMPARE(commands_->selectedAudioDevice(), std::optional<QString>());
        picker->setCurrentIndex(2);
        emit picker->activated(2);
        QCOMPARE(commands_->selectedAudioDevice(), std::optional<QString>("vorka_sine"));

        page.audio->setLanguage(Language::en);
        QCOMPARE(picker->itemText(0), QStringLiteral("No audio"));
        QCOMPARE(picker->currentText(), QStringLiteral("vorka_sine"));
        page.shoot("/tmp/vorka_broadcast_cards_devices.png");
    }

    void liveCardPlatformsAndFields()
    {
        CardsPage page(commands_.get());
        QComboBox* platforms = page.live->platformPicker();
        QCOMPARE(platforms->count(), 4);
        QCOMPARE(platforms->itemText(0), QStringLiteral("Twitch"));
        QCOMPARE(platforms->itemText(3), QStringLiteral("Ozel RTMP"));
        QCOMPARE(page.live->urlField()->text(), defaultIngestUrl(StreamPlatformPreset::twitch));

        platforms->setCurrentIndex(1);
        emit platforms->activated(1);
        QCOMPARE(commands_->streamPlatform(), StreamPlatformPreset::dlive);
        QCOMPARE(page.live->urlField()->text(), defaultIngestUrl(StreamPlatformPreset::dlive));

        page.live->urlField()->clear();
        QTest::keyClicks(page.live->urlField(), "rtmp://127.0.0.1:1/live");
        QCOMPARE(commands_->liveUrl(), QStringLiteral("rtmp://127.0.0.1:1/live"));
        QTest::keyClicks(page.live->keyField(), "secret");
        QCOMPARE(commands_->streamKey(), QStringLiteral("secret"));
        QCOMPARE(page.live->keyField()->echoMode(), QLineEdit::Password);
        QCOMPARE(page.live->keyField()->displayText(), QString(6, QChar(0x2022)));

        QVERIFY(page.live->errorLabel()->isHidden());
        QVERIFY(!page.live->clockShown());
        QCOMPARE(page.live->toggleText(), QStringLiteral("Canli yayina basla"));
        page.live->setLanguage(Language::en);
        QCOMPARE(page.live->toggleText(), QStringLiteral("Start Live"));
        QCOMPARE(platforms->itemText(3), QStringLiteral("Custom RTMP"));
        page.live->setLanguage(Language::tr);

        QTest::mouseClick(page.live->toggleButton(), Qt::LeftButton);
        QTRY_VERIFY(commands_->live());
        QCOMPARE(page.live->toggleText(), QStringLiteral("Canli yayini durdur"));
        QVERIFY(page.live->clockShown());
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
        QTest::keyClicks(page.live->urlField(), "   ");
        QTest::mouseClick(page.live->toggleButton(), Qt::LeftButton);
        QVERIFY(!page.live->errorLabel()->isHidden());
        QCOMPARE(page.live->errorLabel()->text(), QStringLiteral("Once RTMP yayin URL gir."));
        page.shoot("/tmp/vorka_broadcast_cards_idle.png");
    }
};

QTEST_MAIN(TestBroadcastCards)
#include "tst_broadcast_cards.moc"
