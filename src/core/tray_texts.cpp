/*
 * Turns one TrayStatus into the tray's badge and texts, keeping no state, so badge and tooltip
 * match only when both are built from the same status.
 */
#include "core/tray_texts.h"

#include "core/clock_text.h"

#include <QCoreApplication>
#include <QStringList>

namespace vorka {

TrayLook trayLook(const TrayStatus& status)
{
    // Tested before the single flags, since either of those would also match and hide the other
    // job.
    if (status.recording && status.live)
        return TrayLook::recordingAndLive;
    if (status.recording)
        return TrayLook::recording;
    if (status.live)
        return TrayLook::live;
    return status.phoneLive ? TrayLook::phoneLive : TrayLook::idle;
}

QString trayToolTip(const TrayStatus& status)
{
    QStringList lines {QStringLiteral("VORKA")};
    if (status.recording)
        lines << QCoreApplication::translate("vorka::TrayTexts", "Kayit ") + recordClockText(status.recordElapsed);
    if (status.live)
        lines << QCoreApplication::translate("vorka::TrayTexts", "Canli yayin ") + liveClockText(status.liveElapsed);
    // The phone's line appears beside running jobs, but the waiting line needs all three flags
    // false.
    if (status.phoneLive)
        lines << QCoreApplication::translate("vorka::TrayTexts", "Telefon canli");
    else if (!status.recording && !status.live)
        lines << QCoreApplication::translate("vorka::TrayTexts", "Beklemede");
    return lines.join(QLatin1Char('\n'));
}

QString showWindowText()
{
    return QCoreApplication::translate("vorka::TrayTexts", "VORKA'yi goster");
}

}  // namespace vorka
