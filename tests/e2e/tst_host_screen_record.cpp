// The record button of the host screen drives a real desktop recording of an Xvfb display,
// and the sidebar then shows the file under "Last file".
#include "capture/recorder.h"
#include "support/child_process.h"
#include "support/relay_stub.h"
#include "support/test_display.h"
#include "ui/shell/host_shell.h"
#include "ui/sidebar/record_button.h"
#include "ui/sidebar/sidebar.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/path_label.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

// The set-up skips the whole class when a needed program is absent; otherwise it leaves a virtual
// display and environment variables that the recorder's child processes inherit. The one test then
// goes through the real screen and never calls the recorder itself.
class TestHostScreenRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Keeps whatever is written through QStandardPaths out of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        VorkaTheme::apply(*qApp);
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("ffmpeg").isEmpty())
            QSKIP("Xvfb or ffmpeg is not installed");
        xvfb_ = std::make_unique<TestDisplay>(QStringLiteral("640x360x24"));
        QVERIFY2(xvfb_->start(), qPrintable(xvfb_->output()));
        // The encoder records this display; the test's own widgets stay offscreen.
        qputenv("DISPLAY", xvfb_->name().toLocal8Bit());
        // No socket exists at this path, so a PulseAudio client started from here cannot reach the
        // machine's real sound server.
        qputenv("PULSE_SERVER", "unix:/nonexistent");
    }

    // The pointer is still null if the set-up skipped before making the display; reset() then does
    // nothing.
    void cleanupTestCase() { xvfb_.reset(); }

    void recordButtonRecordsAndTheSidebarShowsTheFile()
    {
        QTemporaryDir recordings;
        RelayStub relay;
        QVERIFY(relay.listen());
        HostShellState::Options options;
        options.signalingUrl = relay.url();
        // The lambda holds a reference to the folder, which is declared before the session and so
        // outlives it.
        options.recorderFactory = [&recordings] {
            auto recorder = std::make_unique<DesktopRecorder>();
            recorder->setRecordingsFolder(recordings.path());
            return recorder;
        };
        HostShellState session(Language::tr, options);
        HostShell shell(session);
        session.start();
        shell.resize(1360, 820);
        shell.show();
        RecordButton* button = shell.sidebar()->recordButton();
        QVERIFY(shell.state().lastFile().isNull());

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shell.state().broadcast().recording(), 20000);
        QCOMPARE(shell.state().status(), "Masaustu kaydi...");
        // The path is known as soon as recording begins; it is kept to check the same file after
        // the stop.
        const QString path = shell.state().lastFile();
        QVERIFY(path.startsWith(recordings.path() + "/vorka_"));
        QTest::qWait(2500);

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!shell.state().broadcast().recording(), 15000);
        // Each poll builds a new QFileInfo, so the size is read from disk again and not from a
        // cached value.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 1000, 10000);
        auto* shown = shell.sidebar()->findChild<PathLabel*>();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->path(), path);
    }

private:
    std::unique_ptr<TestDisplay> xvfb_;
};

QTEST_MAIN(TestHostScreenRecord)
#include "tst_host_screen_record.moc"
