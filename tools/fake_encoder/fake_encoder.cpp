// Plays an encoder for tests. Behaviour comes from the environment; a live run (an "flv"
// argument) reads FAKE_ENCODER_LIVE_<NAME> first, then FAKE_ENCODER_<NAME>.
//   LOG           file to which each run appends its arguments as one JSON array line
//   STDERR        text written to standard error at start ("\n" in it ends a line)
//   STDERR_FILE   file copied to standard error at start
//   STDOUT_FILE   file copied to standard output at start
//   EXIT_AFTER_MS end by itself after this long, with EXIT_CODE
//   EXIT_CODE     exit code when ending by itself or on "q" (default 0)
//   IGNORE_Q      "1": never react to "q" (must be killed)
//   QUIT_DELAY_MS on "q", take this long to finish the file before exiting
//   BROKEN_ENCODERS  comma list of video encoders whose test encode fails
// A device listing (-list_devices / -sources) prints its files and ends at once.
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

bool liveRun = false;

QByteArray setting(const char* name)
{
    if (liveRun) {
        const QByteArray live = qgetenv((QByteArray("FAKE_ENCODER_LIVE_") + name).constData());
        if (!live.isEmpty())
            return live;
    }
    return qgetenv((QByteArray("FAKE_ENCODER_") + name).constData());
}

void copyFile(const QByteArray& path, FILE* to)
{
    if (path.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        std::fwrite(data.constData(), 1, size_t(data.size()), to);
        std::fflush(to);
    }
}

[[noreturn]] void finish(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    liveRun = args.contains(QStringLiteral("flv"));

    if (const QByteArray log = setting("LOG"); !log.isEmpty()) {
        QFile file(QString::fromLocal8Bit(log));
        if (file.open(QIODevice::Append))
            file.write(QJsonDocument(QJsonArray::fromStringList(args)).toJson(QJsonDocument::Compact) + '\n');
    }

    const int exitCode = setting("EXIT_CODE").toInt();

    if (args.contains(QStringLiteral("lavfi"))) {  // the test encode of a video encoder
        const qsizetype at = args.indexOf(QStringLiteral("-c:v"));
        const QString encoder = at >= 0 ? args.value(at + 1) : QString();
        const QStringList broken = QString::fromLocal8Bit(setting("BROKEN_ENCODERS")).split(QLatin1Char(','));
        if (broken.contains(encoder)) {
            std::fprintf(stderr, "[%s @ 0x1] Cannot load libcuda.so.1\n", qPrintable(encoder));
            finish(1);
        }
        finish(0);
    }

    QByteArray text = setting("STDERR");
    text.replace("\\n", "\n").replace("\\r", "\r");
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
    copyFile(setting("STDERR_FILE"), stderr);
    copyFile(setting("STDOUT_FILE"), stdout);

    if (args.contains(QStringLiteral("-list_devices")) || args.contains(QStringLiteral("-sources")))
        finish(exitCode);

    if (const QByteArray after = setting("EXIT_AFTER_MS"); !after.isEmpty()) {
        const int ms = after.toInt();
        std::thread([ms, exitCode] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            finish(exitCode);
        }).detach();
    }

    const bool ignoreQ = setting("IGNORE_Q") == "1";
    const int quitDelayMs = setting("QUIT_DELAY_MS").toInt();
    char c = 0;
    while (std::cin.get(c)) {
        if (c == 'q' && !ignoreQ) {
            std::this_thread::sleep_for(std::chrono::milliseconds(quitDelayMs));
            finish(exitCode);
        }
    }
    // Standard input closed: keep running like the real encoder until stopped or killed.
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
