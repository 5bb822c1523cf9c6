/*
 * Holds the option definitions and reads their values back through the same objects, so a name is
 * spelled in one place. One instance has to serve both steps in order: add the options, let the
 * parser process the command line, then read.
 */
#pragma once

#include "relay/phone_ice_servers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>

// The command-line options that give phones STUN and TURN servers.
class IceServerOptions {
public:
    // Call this before the parser processes the arguments, or it will reject these options as
    // unknown.
    void addTo(QCommandLineParser& parser) const;
    // The options as given, or nothing with *error set.
    std::optional<vorka::server::PhoneIceServerOptions> read(const QCommandLineParser& parser, QString* error) const;

private:
    QCommandLineOption stunUrl_ {QStringLiteral("stun-url"),
        QStringLiteral("STUN server given to phones, as stun:HOST:PORT (repeatable)."), QStringLiteral("URL")};
    QCommandLineOption turnUrl_ {QStringLiteral("turn-url"),
        QStringLiteral("TURN server given to phones, as turn:HOST:PORT?transport=udp|tcp or turns:HOST:PORT "
                       "(repeatable; needs --turn-secret-file)."),
        QStringLiteral("URL")};
    QCommandLineOption turnSecretFile_ {QStringLiteral("turn-secret-file"),
        QStringLiteral("File holding the TURN server's shared secret (coturn's static-auth-secret); phones get "
                       "credentials derived from it, never the secret."),
        QStringLiteral("PATH")};
    // The default is text because the parser stores strings; read() converts it like a given
    // value. 86400 seconds are 24 hours.
    QCommandLineOption turnTtl_ {QStringLiteral("turn-ttl"),
        QStringLiteral("Seconds a phone's TURN credential stays valid (default 86400)."), QStringLiteral("S"),
        QStringLiteral("86400")};
};
