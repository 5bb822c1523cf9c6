/*
 * Puts a handler in front of Qt's logging that redacts each message, appends it to a log file if
 * one is open and passes it on to the handler that was there before. installLogging reads the
 * environment, sets the filter rules, chooses the file and then installs the handler. It may be
 * called again, and the file is swapped under the same mutex that the handler takes to write.
 */
#include "core/logging.h"

#include "core/redaction.h"
#include "core/rotating_log_file.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>

namespace vorka {

namespace {

constexpr qint64 kLogFileMaxBytes = 1024 * 1024;
constexpr int kLogFilesKept = 3;

QtMessageHandler previousHandler = nullptr;
// Messages arrive from any thread (GStreamer's too), even during static destruction: the
// mutex has no destructor and the file object is never destroyed at exit.
QBasicMutex fileMutex;
RotatingLogFile* logFile = nullptr;

char levelLetter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 'D';
    case QtInfoMsg:
        return 'I';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'C';
    case QtFatalMsg:
        return 'F';
    }
    return '?';
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Redacting comes first, so the file and the previous handler both get the redacted text.
    const QString redacted = redactSecrets(message);
    {
        QMutexLocker lock(&fileMutex);
        if (logFile) {
            // The category and the message go into one arg call, so a "%1" inside the message
            // stays as it is.
            logFile->append(QStringLiteral("%1 %2 %3: %4")
                                .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
                                .arg(QLatin1Char(levelLetter(type)))
                                .arg(QLatin1String(context.category ? context.category : "default"), redacted));
        }
    }
    // The lock is already released here: the mutex isn't recursive, so a previous handler that
    // logs something itself would otherwise block.
    if (previousHandler)
        previousHandler(type, context, redacted);
}

bool fileWanted(bool debugAsked)
{
    return debugAsked || qEnvironmentVariable("QT_LOGGING_RULES").contains(QLatin1String("vorka"));
}

}  // namespace

QString installLogging(const QString& fileBaseName)
{
    const bool debugAsked
        = qEnvironmentVariable("VORKA_LOG").trimmed().compare(QLatin1String("debug"), Qt::CaseInsensitive) == 0;
    if (debugAsked)
        QLoggingCategory::setFilterRules(QStringLiteral("vorka.*=true"));

    QString path;
    if (fileWanted(debugAsked)) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // With no writable folder the path stays empty, which means no file and an empty result.
        if (!folder.isEmpty())
            path = QDir(folder).filePath(fileBaseName + QStringLiteral(".log"));
    }
    {
        QMutexLocker lock(&fileMutex);
        // The same path keeps the open file; a different or empty one closes it.
        if (!logFile || logFile->path() != path) {
            delete logFile;
            logFile = path.isEmpty() ? nullptr : new RotatingLogFile(path, kLogFileMaxBytes, kLogFilesKept);
        }
    }
    const QtMessageHandler previous = qInstallMessageHandler(handleMessage);
    // On a second call Qt returns handleMessage itself; storing that would make the handler call
    // itself without end.
    if (previous != handleMessage)
        previousHandler = previous;
    return path;
}

}  // namespace vorka
