#pragma once

// What the phone-link end-to-end tests share: the real relay, the simulated phone.
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "link/video_renderer.h"
#include "support/child_process.h"
#include "support/test_paths.h"

#include <QElapsedTimer>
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

// The session controller with the webrtcbin answerer on the relay at url, started, with each
// status it showed in order.
class Session {
public:
    explicit Session(const QString& url)
        : state(Language::tr, {url, gst::makeGstAnswererFactory()})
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
