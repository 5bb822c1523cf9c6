#pragma once

#include <QString>

#include <chrono>

namespace vorka {

// What the tray icon shows at a glance.
struct TrayStatus {
    bool phoneLive = false;  // the phone's camera is connected
    bool recording = false;
    std::chrono::seconds recordElapsed {0};
    bool live = false;
    std::chrono::seconds liveElapsed {0};
    bool operator==(const TrayStatus&) const = default;
};

// The icon's badge: a recording first, then a live stream, then a live phone.
enum class TrayLook { idle, phoneLive, recording, live, recordingAndLive };
TrayLook trayLook(const TrayStatus& status);

// "VORKA", then one line per running job with its clock, and the phone's state:
// "Kayit 01:02", "Canli yayin 00:01:02", "Telefon canli" or "Beklemede".
QString trayToolTip(const TrayStatus& status);

// "Show VORKA" in the tray's menu.
QString showWindowText();

}  // namespace vorka
