// vorka-phone-sim: a command-line phone for trying and testing the host without a phone.
#include "sim_phone.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <gst/gst.h>

#include <cstdio>

using namespace vorka::sim;

namespace {

// Returns the code so that main can end with "return fail(...)". The text goes to stderr because
// stdout carries the phone's event lines, and 64 stays apart from the 0, 2, 3 and 4 that SimPhone
// ends with.
int fail(const QString& message)
{
    std::fprintf(stderr, "vorka-phone-sim: %s\n", message.toUtf8().constData());
    return 64;
}

}  // namespace

// Turns the command line into PhoneOptions, stopping at the first bad value, so a SimPhone is made
// only from options that passed the checks below.
int main(int argc, char** argv)
{
    // GStreamer goes first: it takes its own options out of argc and argv, so the parser below
    // does not meet them as unknown ones.
    gst_init(&argc, &argv);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Joins vorka-server by pairing code and offers a camera."));
    parser.addHelpOption();
    const QCommandLineOption server("server", "Relay address, e.g. ws://127.0.0.1:8080/ws.", "url");
    const QCommandLineOption code("code", "Six-digit pairing code, or \"auto\" (newest waiting host).", "code");
    const QCommandLineOption source("source", "test (default), v4l2:/dev/videoN or file:PATH.", "source", "test");
    const QCommandLineOption codec("codec", "vp8 (default) or h264.", "codec", "vp8");
    const QCommandLineOption audio("audio", "Also send a tone as an audio track.");
    const QCommandLineOption size("size", "Frame size, WIDTHxHEIGHT (default 1280x720).", "size", "1280x720");
    const QCommandLineOption fps("fps", "Frame rate (default 30).", "fps", "30");
    const QCommandLineOption keyframes(
        "keyframe-interval", "Frames between scheduled keyframes (default 60).", "frames", "60");
    const QCommandLineOption timestamp("timestamp", "Stamp each frame with its capture time (top rows).");
    const QCommandLineOption duration("duration", "Quit after this many seconds.", "seconds", "0");
    const QCommandLineOption quitAfter("quit-after-connected", "Quit this many seconds after connecting.", "seconds");
    const QCommandLineOption repeat("repeat-offer", "Send the same offer twice, 100 ms apart.");
    const QCommandLineOption sayBye("say-bye", "Send \"bye\" before quitting.");
    const QCommandLineOption hide(
        "hide-addresses", "Send host candidates as random .local names and answer mDNS queries for them.");
    const QCommandLineOption noMdnsAnswer("no-mdns-answer", "With --hide-addresses: never answer those queries.");
    const QCommandLineOption rejoin(
        "rejoin", "Keep a connected call when the relay goes; rejoin the same code once it is back.");
    const QCommandLineOption ignorePause(
        "ignore-pause", "Keep sending when the host asks for a pause, as phones from before that request do.");
    parser.addOptions({server, code, source, codec, audio, size, fps, keyframes, timestamp, duration, quitAfter, repeat,
        sayBye, hide, noMdnsAnswer, rejoin, ignorePause});
    // Ends the program itself on --help or an unknown option. What it leaves is still plain text,
    // so each number is converted and checked below.
    parser.process(app);

    PhoneOptions options;
    // A missing --server gives an empty URL, which is not valid, so this check also makes the
    // option required. Both ws and wss pass, http does not.
    options.server = QUrl(parser.value(server));
    if (!options.server.isValid() || !options.server.scheme().startsWith(QLatin1String("ws")))
        return fail(QStringLiteral("--server must be a ws:// address"));
    // Kept as text, so a code such as 012345 keeps its leading zero. A missing --code is empty and
    // fails the pattern.
    options.code = parser.value(code);
    if (options.code != QLatin1String("auto")
        && !QRegularExpression(QStringLiteral("^\\d{6}$")).match(options.code).hasMatch())
        return fail(QStringLiteral("--code must be six digits or \"auto\""));
    options.pipeline.source = parser.value(source);
    options.pipeline.codec = parser.value(codec).toLower();
    options.pipeline.audio = parser.isSet(audio);
    options.pipeline.timestamp = parser.isSet(timestamp);
    // Two to five digits a side always fit an int, so the conversions below need no check:
    // 1280x720 is captured as 1280 and 720, while 1280x7 is refused.
    const auto match = QRegularExpression(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$")).match(parser.value(size));
    if (!match.hasMatch())
        return fail(QStringLiteral("--size must look like 1280x720"));
    options.pipeline.size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    // Shared by the number checks below; each toInt sets it anew. Text such as "30fps" gives 0 and
    // false.
    bool ok = false;
    options.pipeline.fps = parser.value(fps).toInt(&ok);
    if (!ok || options.pipeline.fps < 1 || options.pipeline.fps > 120)
        return fail(QStringLiteral("--fps must be between 1 and 120"));
    options.pipeline.keyframeInterval = parser.value(keyframes).toInt(&ok);
    if (!ok || options.pipeline.keyframeInterval < 1)
        return fail(QStringLiteral("--keyframe-interval must be a number of frames"));
    // 0, the default, passes and means no time limit: start() sets its timer only for values above
    // 0.
    options.durationSeconds = parser.value(duration).toInt(&ok);
    if (!ok || options.durationSeconds < 0)
        return fail(QStringLiteral("--duration must be a number of seconds"));
    // Read only when given, since the default of -1 (never) must survive otherwise. An explicit 0
    // is a real value: quit as soon as the call connects.
    if (parser.isSet(quitAfter)) {
        options.quitAfterConnectedSeconds = parser.value(quitAfter).toInt(&ok);
        if (!ok || options.quitAfterConnectedSeconds < 0)
            return fail(QStringLiteral("--quit-after-connected must be a number of seconds"));
    }
    options.repeatOffer = parser.isSet(repeat);
    options.sayBye = parser.isSet(sayBye);
    options.hideAddresses = parser.isSet(hide);
    // The option is a negative, the field a positive. SimPhone reads it only when addresses are
    // hidden.
    options.answerMdns = !parser.isSet(noMdnsAnswer);
    options.rejoin = parser.isSet(rejoin);
    options.ignorePause = parser.isSet(ignorePause);

    // Declared after app, so it is destroyed first, while the application object still exists.
    SimPhone phone(options);
    phone.start();
    // Relay messages and timers are handled only while this loop runs. It returns the code that
    // SimPhone::finish() hands to QCoreApplication::exit().
    return app.exec();
}
