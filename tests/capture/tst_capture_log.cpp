#include "capture/recorder.h"
#include "core/log_categories.h"
#include "core/logging.h"
#include "support/test_paths.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;

namespace {

const char* const kStreamKey = "sk_live_0123456789abcdef";

// Runs a recorder operation to its end; a failure fails the test.
template <typename T> void finish(QCoro::Task<T> task)
{
    QString failure;
    QCoro::waitFor([](QCoro::Task<T> task, QString& failure) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    }(std::move(task), failure));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

}  // namespace

// The debug log a user may send: on with VORKA_LOG=debug, in a file of the data folder, and
// never holding the stream key of a live stream that was started.
class TestCaptureLog : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString logPath_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("vorka-capture-log-test"));
        qputenv("VORKA_LOG", "debug");
        qputenv("DISPLAY", ":424");
        logPath_ = installLogging(QStringLiteral("vorka"));
        QVERIFY(!logPath_.isEmpty());
        QVERIFY(logPath_.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
        QFile::remove(logPath_);  // opened with the first message
        QVERIFY(lcCapture().isDebugEnabled());
        QVERIFY(lcLink().isDebugEnabled());
    }

    void cleanupTestCase() { QFile::remove(logPath_); }

    void liveStartIsLoggedWithoutTheStreamKey()
    {
        DesktopRecorder recorder;
        recorder.setFfmpegPath(test::builtProgram("vorka-fake-encoder"));
        recorder.setTlsCaFile({});
        recorder.setRecordingsFolder(dir_.filePath(QStringLiteral("Recordings")));
        finish(recorder.startLive(std::nullopt, QStringLiteral("rtmp://127.0.0.1:1/app"), QLatin1String(kStreamKey)));
        QVERIFY(recorder.isLive());
        finish(recorder.stopLive());
        // Any other path a key could take into the log goes through the same handler.
        qCDebug(lcLink) << "ICE server" << QStringLiteral("turn://vorka:turn-credential-42@127.0.0.1:3478");

        QFile file(logPath_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray log = file.readAll();
        QVERIFY2(log.contains("vorka.capture: live encoder starts:"), log.constData());
        QVERIFY2(log.contains("rtmp://127.0.0.1:1/app/****"), log.constData());
        QVERIFY2(log.contains("turn://****@127.0.0.1:3478"), log.constData());
        QVERIFY2(!log.contains(kStreamKey), log.constData());
        QVERIFY2(!log.contains("turn-credential-42"), log.constData());
    }
};

QTEST_GUILESS_MAIN(TestCaptureLog)
#include "tst_capture_log.moc"
