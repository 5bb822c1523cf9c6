/*
 * Plays a peer connection engine in memory, so that tests can decide when each operation ends and
 * whether it fails. The operations of a connection go through its own step(), which adds the
 * connection's number, and on to FakeEngine::step(), which logs the call, pauses it and then
 * returns or throws. An operation that matches held waits until release(); the others go on by
 * themselves on a later turn of the event loop.
 */
#include "support/fake_engine.h"

#include <QTimer>

#include <coroutine>
#include <stdexcept>

namespace vorka::rtc {

namespace {

// Resumes the awaiting coroutine on a later turn of the event loop.
struct LaterTurn {
    // Never ready, so the coroutine is suspended even though there is nothing to wait for.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        QTimer::singleShot(0, [waiter] { waiter.resume(); });
    }
    void await_resume() const noexcept { }
};

// Parks the awaiting coroutine in a list until the test releases it.
struct Parked {
    std::vector<std::coroutine_handle<>>& list;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { list.push_back(waiter); }
    void await_resume() const noexcept { }
};

}  // namespace

FakePeerConnection::FakePeerConnection(FakeEngine& engine, int number)
    : engine_(engine)
    , number_(number)
{
}

// Passes the engine's task on without awaiting it. For the first connection, "close" is logged as
// "pc1.close" but looked up in failures as "close".
QCoro::Task<> FakePeerConnection::step(QString operation)
{
    return engine_.step(QStringLiteral("pc%1.%2").arg(number_).arg(operation), operation);
}

QCoro::Task<> FakePeerConnection::setRemoteDescription(SessionDescription description)
{
    auto stepping = step(QStringLiteral("setRemoteDescription"));
    co_await stepping;
    // Set after the step, so a failed call leaves the earlier description in place.
    remoteSdp_ = description.sdp;
}

QCoro::Task<SessionDescription> FakePeerConnection::createAnswer(QVariantMap constraints)
{
    // A call with constraints has its own key in failures, while held set to "createAnswer"
    // matches both forms.
    auto stepping
        = step(constraints.isEmpty() ? QStringLiteral("createAnswer") : QStringLiteral("createAnswer(constraints)"));
    co_await stepping;
    co_return SessionDescription {QStringLiteral("answer to ") + remoteSdp_, QStringLiteral("answer")};
}

QCoro::Task<> FakePeerConnection::setLocalDescription(SessionDescription description)
{
    Q_UNUSED(description);
    auto stepping = step(QStringLiteral("setLocalDescription"));
    co_await stepping;
}

QCoro::Task<> FakePeerConnection::addCandidate(IceCandidate candidate)
{
    auto stepping = step(QStringLiteral("addCandidate ") + candidate.candidate.value_or(QStringLiteral("<null>")));
    co_await stepping;
    added_.append(candidate);
}

QCoro::Task<> FakePeerConnection::close()
{
    // Set before the pause, so isClosed() is true even while the close is held or when it fails.
    closed_ = true;
    auto stepping = step(QStringLiteral("close"));
    co_await stepping;
}

QCoro::Task<> FakeEngine::step(QString entry, QString operation)
{
    log.append(entry);
    // Decided before the pause: a detached close may finish after the engine is gone.
    const QString failure = failures.value(operation.section(QLatin1Char(' '), 0, 0));
    // Compares the beginning, so "addCandidate" also holds calls with the candidate's text behind
    // it. An empty held would match every operation, hence the first test.
    if (!held.isEmpty() && operation.startsWith(held)) {
        Parked park {waiting_};
        co_await park;
    } else {
        LaterTurn later;
        co_await later;
    }
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

QCoro::Task<std::shared_ptr<PeerConnection>> FakeEngine::createPeerConnection(
    RtcConfiguration configuration, RtcConstraints constraints)
{
    lastConfiguration = configuration;
    lastConstraints = constraints;
    auto stepping = step(QStringLiteral("createPeerConnection"), QStringLiteral("createPeerConnection"));
    co_await stepping;
    // Numbered after the pause, in order of completion, starting at 1.
    auto pc = std::make_shared<FakePeerConnection>(*this, int(connections.size()) + 1);
    connections.push_back(pc);
    co_return pc;
}

QCoro::Task<std::shared_ptr<MediaStream>> FakeEngine::createLocalMediaStream(QString label)
{
    auto stepping = step(QStringLiteral("createLocalMediaStream ") + label, QStringLiteral("createLocalMediaStream"));
    co_await stepping;
    auto stream = std::make_shared<MediaStream>(label);
    localStreams.append(stream);
    co_return stream;
}

void FakeEngine::release()
{
    // Cleared first, so that the resumed coroutines do not park again at their next call. The list
    // is emptied before any of them runs.
    held.clear();
    for (auto waiter : std::exchange(waiting_, {}))
        QTimer::singleShot(0, [waiter] { waiter.resume(); });
}

std::shared_ptr<BasicTrack> FakeEngine::makeTrack(const QString& id, const QString& kind)
{
    return std::make_shared<BasicTrack>(id, kind);
}

}  // namespace vorka::rtc
