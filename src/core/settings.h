#pragma once

#include <QString>
#include <QUrl>

namespace vorka {

// Deployment settings: built-in defaults, each overridable by a VORKA_* environment
// variable. Secrets (the TURN credential) have no built-in value.
struct Settings {
    QString serverHost;        // VORKA_SERVER_HOST: signalling relay, feedback collector, STUN/TURN
    int serverPort = 8080;     // VORKA_SERVER_PORT
    bool serverTls = false;    // VORKA_SERVER_TLS: the server over wss:// and https:// (any value but 0/false/no/off)
    QString publicStunHost;    // VORKA_STUN_HOST
    int turnPort = 3478;       // VORKA_TURN_PORT: the server host's STUN and TURN service
    QString turnUser;          // VORKA_TURN_USER
    QString turnCredential;    // VORKA_TURN_CREDENTIAL (no default): the TURN server's shared secret
    QString twitchIngestHost;  // VORKA_TWITCH_INGEST_HOST
    QString dliveIngestHost;   // VORKA_DLIVE_INGEST_HOST
    QString tiktokIngestHost;  // VORKA_TIKTOK_INGEST_HOST
    QString downloadUrl;       // VORKA_DOWNLOAD_URL
    QString encoderPath;       // VORKA_ENCODER: the encoder executable
    QString tlsCaFile;         // VORKA_TLS_CA_FILE: extra CA file trusted for the server and rtmps:// (optional)
    QUrl phonePageUrl;         // VORKA_PHONE_URL: the phone page, offered as a QR code (optional)

    QString signalingUrl() const;  // ws://host:port/ws, or wss:// with serverTls
    QString feedbackUrl() const;   // http://host:port/feedback, or https:// with serverTls

    // The defaults with the process environment applied.
    static Settings fromEnvironment();
    static Settings defaults();
};

// The encoder found on the search path (and, on Windows, beside the app): per-OS files.
QString defaultEncoderProgram();

}  // namespace vorka
