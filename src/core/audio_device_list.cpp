/*
 * Extracts audio input names from the encoder's text listings, line by line with regular
 * expressions. The DirectShow parser strips the log prefix and remembers the current section for
 * the older format; the PulseAudio parser needs no state. Lines that match no pattern are skipped,
 * so an empty listing gives an empty list.
 */
#include "core/audio_device_list.h"

#include <QRegularExpression>

namespace vorka {

namespace {

// Drops the "[dshow @ 0x...]" / "[in#0 @ ...]" prefix the encoder puts before each line.
QString withoutLogPrefix(const QString& line)
{
    static const QRegularExpression prefix(QStringLiteral(R"(^\s*\[[^\]]*\]\s?)"));
    QString rest = line;
    rest.remove(prefix);
    return rest;
}

QStringList lines(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    return text.split(lineEnd);
}

}  // namespace

QStringList parseDshowAudioDevices(const QString& listing)
{
    // New format: "name" followed by the media types in parentheses.
    static const QRegularExpression typed(QStringLiteral(R"re(^"([^"]+)"\s+\(([^)]*)\)\s*$)re"));
    // Old format: the bare quoted name below a section header.
    static const QRegularExpression bare(QStringLiteral(R"re(^"([^"]+)"\s*$)re"));
    enum class Section { none, video, audio };
    Section section = Section::none;
    QStringList devices;
    for (const QString& raw : lines(listing)) {
        const QString line = withoutLogPrefix(raw).trimmed();
        if (line.startsWith(QLatin1String("DirectShow video devices"))) {
            section = Section::video;
            continue;
        }
        if (line.startsWith(QLatin1String("DirectShow audio devices"))) {
            section = Section::audio;
            continue;
        }
        if (const auto m = typed.match(line); m.hasMatch()) {
            // "(video, audio)" splits into "video" and " audio", hence the trim below. The break
            // adds a name once per line.
            const QStringList types = m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& type : types) {
                if (type.trimmed() == QLatin1String("audio")) {
                    devices << m.captured(1);
                    break;
                }
            }
            continue;
        }
        // A bare name carries no type, so it counts only below the audio header.
        if (const auto m = bare.match(line); m.hasMatch() && section == Section::audio)
            devices << m.captured(1);
    }
    return devices;
}

QStringList parsePulseSources(const QString& listing)
{
    // The first two columns belong to the pattern, so lines are not trimmed: "* mic0 [Desk mic]
    // (audio)" gives "mic0".
    static const QRegularExpression source(QStringLiteral(R"(^[ *] (\S+) \[.*\] \([^)]*\)\s*$)"));
    QStringList names;
    for (const QString& line : lines(listing)) {
        if (const auto m = source.match(line); m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

}  // namespace vorka
