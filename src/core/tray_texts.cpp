#include "core/tray_texts.h"

#include "core/clock_text.h"

#include <QStringList>

namespace vorka {

TrayLook trayLook(const TrayStatus& status)
{
    if (status.recording && status.live)
        return TrayLook::recordingAndLive;
    if (status.recording)
        return TrayLook::recording;
    if (status.live)
        return TrayLook::live;
    return status.phoneLive ? TrayLook::phoneLive : TrayLook::idle;
}

QString trayToolTip(const TrayStatus& status, Language language)
{
    QStringList lines {QStringLiteral("VORKA")};
    if (status.recording)
        lines << t(language, QStringLiteral("Kayit "), QStringLiteral("Recording "))
                + recordClockText(status.recordElapsed);
    if (status.live)
        lines << t(language, QStringLiteral("Canli yayin "), QStringLiteral("Live "))
                + liveClockText(status.liveElapsed);
    if (status.phoneLive)
        lines << t(language, QStringLiteral("Telefon canli"), QStringLiteral("Phone live"));
    else if (!status.recording && !status.live)
        lines << t(language, QStringLiteral("Beklemede"), QStringLiteral("Idle"));
    return lines.join(QLatin1Char('\n'));
}

QString showWindowText(Language language)
{
    return t(language, QStringLiteral("VORKA'yi goster"), QStringLiteral("Show VORKA"));
}

}  // namespace vorka
