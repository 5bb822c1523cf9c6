#pragma once

#include "core/error_line_scan.h"

#include <QObject>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vorka {

// One running Encoder process of a recording or live job: started directly with an
// argument list (no shell), its output read as UTF-8 as it arrives, its standard error
// scanned for the last error line, and stopped by the quit protocol. UI thread only;
// nothing here waits.
class EncoderProcess : public QObject {
    Q_OBJECT
public:
    static constexpr int kStopGraceMs = 6000;

    explicit EncoderProcess(QObject* parent = nullptr);
    // A process still running is killed by QProcess; its end is no longer reported.
    ~EncoderProcess() override;

    // Completes once the process runs; throws RecorderError (platform) when it cannot start.
    QCoro::Task<> start(const QString& program, const QStringList& arguments);
    // Asks the encoder to finish the file ("q"), kills it after kStopGraceMs, and
    // completes when it has ended. Completes at once when it is not running.
    QCoro::Task<> stop();

    bool isRunning() const;
    bool stopRequested() const { return stopRequested_; }
    const std::optional<QString>& lastErrorLine() const { return scanner_.lastErrorLine(); }

signals:
    void startSettled();
    // A new last error line was seen on standard error.
    void errorLineFound(const QString& line);
    // The process has ended; exitCode is -1 when it was killed or crashed.
    void ended(int exitCode);

private:
    void readStandardError();
    void onFinished(int exitCode, QProcess::ExitStatus status);

    QProcess process_;
    QTimer killTimer_;
    QStringDecoder stderrDecoder_ {QStringDecoder::Utf8};
    ErrorLineScanner scanner_;
    std::optional<QString> startError_;
    bool startSettled_ = false;
    bool running_ = false;
    bool stopRequested_ = false;
};

// What a run to completion of the encoder gave (device listings, encoder probes).
struct EncoderRun {
    bool started = false;
    QString startError;
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// Runs the encoder to its end without blocking: standard input closed at once, both
// outputs collected and decoded as UTF-8. A run that hangs is killed after timeoutMs.
QCoro::Task<EncoderRun> runEncoderToCompletion(
    const QString& program, const QStringList& arguments, int timeoutMs = 20000);

}  // namespace vorka
