#pragma once

// What the phone-link end-to-end tests share: the real relay, the simulated phone.
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "link/video_renderer.h"
#include "support/child_process.h"
#include "support/headless_chromium.h"
#include "support/test_paths.h"
#include "tls/self_signed_certificate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace vorka::test {

// The statuses of the session controller (in Turkish) that the tests wait for.
inline const QString kReady = QStringLiteral("Hazir. Kodu telefona gir.");
inline const QString kPaired = QStringLiteral("Telefon eslesti, baglanti kuruluyor...");
inline const QString kLive = QStringLiteral("Canli");
inline const QString kPhoneLeft = QStringLiteral("Telefon ayrildi. Bekleniyor...");
inline const QString kReconnecting = QStringLiteral("Baglanti kesildi. Yeniden baglaniyor...");

inline QString relayUrl(int port)
{
    return QStringLiteral("ws://127.0.0.1:%1/ws").arg(port);
}

// vorka-server on a loopback port, listening when this returns (nullptr otherwise).
inline std::unique_ptr<ChildProcess> startRelay(int port, const QTemporaryDir& dir)
{
    auto server = std::make_unique<ChildProcess>(builtProgram("vorka-server"),
        QStringList {"--port", QString::number(port), "--feedback-file", dir.filePath("feedback.jsonl")});
    if (!server->start() || !waitForTcpPort(port))
        return nullptr;
    return server;
}

// vorka-server with its TLS listener for phone browsers on loopback (its data in dir), and
// headless Chromium on its phone page with a fake camera, in Turkish, trusting that server's
// certificate and no other.
class PhonePageServer {
public:
    PhonePageServer(const QTemporaryDir& dir, int port, int tlsPort)
        : dir_(dir)
        , port_(port)
        , tlsPort_(tlsPort)
    {
    }

    // Started with the TLS listener up, or nullptr.
    std::unique_ptr<ChildProcess> start(const QStringList& extraArguments = {})
    {
        auto server = std::make_unique<ChildProcess>(builtProgram("vorka-server"),
            QStringList {"--port", QString::number(port_), "--feedback-file", dir_.filePath("feedback.jsonl"), "--lan",
                "--tls-host", "127.0.0.1", "--tls-port", QString::number(tlsPort_)}
                + extraArguments,
            QStringList {"XDG_DATA_HOME=" + dir_.filePath("data")});
        QString output;
        if (!server->start() || !server->waitForOutput("vorka-server certificate SHA-256", output)) {
            qWarning().noquote() << output;
            return nullptr;
        }
        QFile certificate(dir_.filePath("data/VORKA/vorka-server/tls/phone-link-cert.pem"));
        if (!certificate.open(QIODevice::ReadOnly))
            return nullptr;
        certificatePin_ = server::publicKeyPinSha256(certificate.readAll());
        return server;
    }

    // The page with this query ("code=483920"), started, or nullptr.
    std::unique_ptr<HeadlessChromium> openPage(const QString& query, const QStringList& extraArguments = {}) const
    {
        const QString url = QStringLiteral("https://127.0.0.1:%1/phone?%2").arg(tlsPort_).arg(query);
        auto page = std::make_unique<HeadlessChromium>(url,
            QStringList {"--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
                "--ignore-certificate-errors-spki-list=" + QString::fromLatin1(certificatePin_), "--lang=tr",
                "--accept-lang=tr-TR,tr"}
                + extraArguments);
        if (!page->start()) {
            qWarning().noquote() << page->output();
            return nullptr;
        }
        return page;
    }

private:
    const QTemporaryDir& dir_;
    int port_;
    int tlsPort_;
    QByteArray certificatePin_;
};

// The session controller with the webrtcbin answerer on the relay at url, started, with each
// status it showed in order.
class Session {
public:
    explicit Session(const QString& url)
        : state(Language::tr, {url, gst::makeGstAnswererFactory(Settings::fromEnvironment())})
    {
        QObject::connect(&state, &HostShellState::statusChanged, &state, [this] {
            if (statuses.isEmpty() || statuses.last() != state.status())
                statuses << state.status();
        });
        state.start();
    }
    HostShellState state;
    QStringList statuses;
};

// vorka-phone-sim with its stdout collected line by line.
class Phone {
public:
    Phone(const QString& url, const QString& code, QStringList extra)
        : process_(builtProgram("vorka-phone-sim"), QStringList {"--server", url, "--code", code} + extra)
    {
    }
    bool start() { return process_.start(); }
    bool running() const { return process_.isRunning(); }
    qint64 pid() const { return process_.pid(); }
    int count(const QString& line) { return int(log().split('\n').count(line)); }
    QString log()
    {
        log_ += process_.output();
        return log_;
    }

private:
    ChildProcess process_;
    QString log_;
};

// The longest time between two frames the renderer showed while it watched: a check that
// the picture went on, measured from the arrival of the frames themselves.
class FrameGapMeter {
public:
    explicit FrameGapMeter(VideoRenderer& renderer)
    {
        clock_.start();
        last_ = clock_.elapsed();
        QObject::connect(&renderer, &VideoRenderer::frameChanged, &context_, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            ++frames_;
        });
    }
    // Includes the time since the last frame, so a picture that stopped counts as a gap too.
    qint64 longestGapMs() const { return std::max(longest_, clock_.elapsed() - last_); }
    int frames() const { return frames_; }

private:
    QObject context_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int frames_ = 0;
};

}  // namespace vorka::test
