#include "host/host_shell_state.h"

#include "capture/recorder.h"
#include "core/log_categories.h"
#include "core/relay_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorka {

namespace {

// The text form of a JSON value as the screen shows it: strings as they are, whole
// numbers as their digits, other numbers in their shortest exact form ("0.5", "1e+300"),
// null as "null", arrays and objects as compact JSON.
QString textForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Only a whole number inside qint64's range may be converted to it.
        if (std::trunc(number) == number && number >= -0x1p63 && number < 0x1p63)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

}  // namespace

bool HostShellState::isLive(const QPointer<HostShellState>& self)
{
    // Awaits can resume from inside the destructor (closing the channel settles them),
    // so "still exists" also means "not being disposed".
    return self && !self->disposing_;
}

HostShellState::HostShellState(Language language, Options options, QObject* parent)
    : QObject(parent)
    , language_(language)
    , options_(std::move(options))
    , renderer_(std::make_unique<VideoRenderer>())
{
    qRegisterMetaType<PeerConnectionState>();
    connect(this, &HostShellState::statusChanged, this, &HostShellState::logStatusChange);
    if (options_.recorderFactory) {
        recorder_ = options_.recorderFactory();
    } else {
        recorder_ = std::make_unique<DesktopRecorder>();
        recorder_->setFfmpegPath(options_.settings.encoderPath);
        recorder_->setTlsCaFile(options_.settings.tlsCaFile);
    }
    broadcast_ = std::make_unique<BroadcastCommands>(*recorder_, *this, options_.settings);
    iceDeadline_.setSingleShot(true);
    connect(&iceDeadline_, &QTimer::timeout, this, [this] { onIceDeadline(); });
    peerRejoinGrace_ = new QTimer(this);
    peerRejoinGrace_->setSingleShot(true);
    peerRejoinGrace_->setInterval(options_.peerRejoinGraceMs);
    connect(peerRejoinGrace_, &QTimer::timeout, this, [this] { endPeerLeft(); });
    mediaWatch_ = new QTimer(this);
    mediaWatch_->setInterval(std::clamp(options_.mediaSilenceMs / 4, 50, 1000));
    connect(mediaWatch_, &QTimer::timeout, this, &HostShellState::watchMedia);
    overlay_ = std::make_unique<OverlaySwitch>(options_.windowControl);
    connect(overlay_.get(), &OverlaySwitch::changed, this, &HostShellState::overlayChanged);
    connect(overlay_.get(), &OverlaySwitch::exited, this, [this] {
        emit overlayChanged();
        emit overlayLeft();
    });
}

HostShellState::~HostShellState()
{
    shutDown();
    renderer_.reset();
    broadcast_.reset();
    disconnect(recorder_.get(), nullptr, this, nullptr);
    recorder_.reset();
}

void HostShellState::start()
{
    if (started_ || disposing_)
        return;
    started_ = true;
    setStatus(statusForCurrentState());
    boot();
}

void HostShellState::shutDown()
{
    if (disposing_)
        return;
    disposing_ = true;
    broadcast_->shutdown();
    disposeAnswerer();
    if (signaling_) {
        // The close runs on by itself; the channel it closes no longer belongs to us.
        signaling_->close();
        signaling_.reset();
    }
    // The encoders finish their files (the last fragment of a recording) before the app
    // quits; one that does not end in time is given up on.
    shutdownGiveUp_.setSingleShot(true);
    connect(&shutdownGiveUp_, &QTimer::timeout, this, &HostShellState::finishShutDown);
    shutdownGiveUp_.start(kShutdownGiveUpMs);
    connect(recorder_.get(), &DesktopRecorder::phaseChanged, this, [this](CaptureJob job, JobPhase phase) {
        if (phase == JobPhase::running)
            recorder_->stopJob(job);  // a start that was in progress when the app quit
        finishShutDownWhenIdle();
    });
    finishShutDownWhenIdle();
}

void HostShellState::finishShutDownWhenIdle()
{
    for (CaptureJob job : {CaptureJob::recording, CaptureJob::live}) {
        if (recorder_->phase(job) != JobPhase::idle)
            return;
    }
    finishShutDown();
}

void HostShellState::finishShutDown()
{
    if (shutDownComplete_)
        return;
    shutDownComplete_ = true;
    shutdownGiveUp_.stop();
    disconnect(recorder_.get(), &DesktopRecorder::phaseChanged, this, nullptr);
    emit shutDownComplete();
}

QCoro::Task<> HostShellState::boot()
{
    broadcast_->startAudioDiscovery();  // not awaited: the list arrives when it arrives
    co_await connectSignaling();
}

void HostShellState::setStatus(const QString& status)
{
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged();
}

void HostShellState::setPhonePaired(bool paired)
{
    if (paired == phonePaired_)
        return;
    phonePaired_ = paired;
    emit linkChanged();
}

void HostShellState::setRtcState(PeerConnectionState state)
{
    if (rtcState_ == state)
        return;
    rtcState_ = state;
    emit linkChanged();
}

void HostShellState::setCode(const QString& code)
{
    if (code == code_)
        return;
    code_ = code;
    emit codeChanged();
}

void HostShellState::showStatus(const QString& status)
{
    setStatus(status);
}

void HostShellState::setWindowSeen(bool seen)
{
    renderer_->setWindowSeen(seen);
    phonePause_.setWindowSeen(seen);
}

void HostShellState::setLanguage(Language language)
{
    if (language == language_)
        return;
    language_ = language;
    emit languageChanged();
    setStatus(statusForCurrentState());
}

QString HostShellState::statusForCurrentState() const
{
    if (broadcast_->recording())
        return BroadcastCommands::recordingStatus(overlayMode());
    if (broadcast_->live() || peerConnected())
        return tr("Canli");
    if (phonePaired_)
        return tr("Telefon eslesti, baglanti kuruluyor...");
    if (code_ == noCode())
        return tr("Baslatiliyor...");
    return hostedStatus();
}

QString HostShellState::hostedStatus() const
{
    // No phone can pair with an empty code: the session is not ready, whatever "hosted" says.
    if (code_.isEmpty())
        return tr("Hata") + QStringLiteral(": ") + tr("sunucu bos bir eslesme kodu gonderdi");
    return tr("Hazir. Kodu telefona gir.");
}

QCoro::Task<> HostShellState::connectSignaling()
{
    if (connecting_ || disposing_)
        co_return;
    connecting_ = true;
    QPointer<HostShellState> self(this);
    showLinkStatus(tr("Sunucuya baglaniyor..."));

    // The media goes from the phone straight to us: a call keeps going while the relay is
    // away, and the answerer stays to serve it over the next channel.
    relaySink_.setTarget(nullptr);
    if (signaling_) {
        std::unique_ptr<Signaling> previous = std::move(signaling_);
        co_await previous->close();
        if (!isLive(self))
            co_return;
    }

    signaling_ = std::make_unique<Signaling>(
        QUrl(options_.signalingUrl),
        [self](QJsonObject message) -> QCoro::Task<> {
            if (isLive(self))
                co_await self->onSignal(std::move(message));
        },
        [self](const QString& error) {
            if (isLive(self))
                self->onChannelError(error);
        },
        [self] {
            if (isLive(self))
                self->onSignalClose();
        });
    Signaling* channel = signaling_.get();
    if (options_.tls)
        channel->setTlsConfiguration(*options_.tls);

    bool opened = true;
    bool certificateRejected = false;
    try {
        co_await channel->connect();
    } catch (const CertificateRejected&) {
        opened = false;
        certificateRejected = true;
    } catch (const std::exception&) {
        opened = false;
    }
    if (!isLive(self))
        co_return;
    if (!opened) {
        if (signaling_.get() == channel)
            signaling_.reset();
        // A server whose certificate fails is not the server we mean: we try it again over
        // TLS, never without.
        showLinkStatus(certificateRejected ? tr("Sunucunun sertifikasi dogrulanamadi. 3 sn sonra tekrar denenecek...")
                                           : tr("Sunucuya ulasilamadi. 3 sn sonra tekrar denenecek..."));
        connecting_ = false;
        scheduleConnect(options_.retryDelayMs);
        co_return;
    }

    relaySink_.setTarget(channel);
    if (!rtc_ && options_.answererFactory)
        attachAnswerer(options_.answererFactory(relaySink_));
    channel->send(hostCreateMessage());
    connecting_ = false;
}

QJsonObject HostShellState::hostCreateMessage() const
{
    QJsonObject message {{protocol::field::type, protocol::type::hostCreate}};
    // Asks for the code we had, so that a phone (and a QR code already scanned) still finds us.
    if (!hostSecret_.isEmpty() && code_ != noCode()) {
        message.insert(protocol::field::code, code_);
        message.insert(protocol::field::secret, hostSecret_);
    }
    return message;
}

void HostShellState::showLinkStatus(const QString& status)
{
    if (!peerConnected())
        setStatus(status);
}

void HostShellState::scheduleConnect(int delayMs)
{
    QTimer::singleShot(delayMs, this, [this] { connectSignaling(); });
}

void HostShellState::attachAnswerer(std::unique_ptr<Answerer> answerer)
{
    rtc_ = std::move(answerer);
    if (!rtc_)
        return;
    connect(rtc_.get(), &Answerer::remoteStreamChanged, this, &HostShellState::onRemoteStream);
    connect(rtc_.get(), &Answerer::stateChanged, this, &HostShellState::onPeerState);
}

void HostShellState::disposeAnswerer()
{
    iceDeadline_.stop();
    if (!rtc_)
        return;
    std::unique_ptr<Answerer> answerer = std::move(rtc_);
    answerer->dispose();
    answerer->disconnect(this);
    if (!disposing_)
        renderer_->setSource(nullptr);
    // Its pending coroutines may still hold it for a moment.
    answerer.release()->deleteLater();
}

void HostShellState::onRemoteStream(std::shared_ptr<VideoSource> stream)
{
    if (disposing_ || !renderer_)
        return;
    renderer_->setSource(std::move(stream));
}

void HostShellState::onPeerState(PeerConnectionState state)
{
    if (disposing_)
        return;
    qCDebug(lcLink) << "peer connection state" << int(state);
    setRtcState(state);
    if (state == PeerConnectionState::connected) {
        iceDeadline_.stop();
        setStatus(tr("Canli"));
    } else if (state == PeerConnectionState::failed || state == PeerConnectionState::disconnected) {
        setStatus(tr("Baglanti koptu"));
    }
    if (state == PeerConnectionState::connected) {
        framesSeen_ = renderer_->framesReceived();
        sinceFrames_.start();
        mediaWatch_->start();
        return;
    }
    mediaWatch_->stop();
    if (peerRejoinGrace_->isActive()) {
        // The phone left the relay and the call did not hold either.
        peerRejoinGrace_->stop();
        endPeerLeft();
    } else if (state == PeerConnectionState::failed) {
        // A failed call stays failed: the picture ends, whether or not the relay is there to
        // bring the phone back.
        endCall();
    }
}

void HostShellState::watchMedia()
{
    const quint64 received = renderer_->framesReceived();
    const QSize box = renderer_->displayBox();
    // Frames came, the phone is with the relay (which tells when it leaves), or nobody shows
    // the picture just now (the stream then skips its frames): nothing to judge.
    if (received != framesSeen_ || phonePaired_ || (box.isValid() && box.isEmpty())) {
        framesSeen_ = received;
        sinceFrames_.start();
        return;
    }
    if (sinceFrames_.elapsed() < options_.mediaSilenceMs)
        return;
    qCDebug(lcLink) << "no frames from a phone away from the relay; the call ends";
    mediaWatch_->stop();
    if (peerRejoinGrace_->isActive()) {
        // It left the relay and the call, without a word.
        peerRejoinGrace_->stop();
        endPeerLeft();
        return;
    }
    setStatus(tr("Baglanti koptu"));
    endCall();
}

void HostShellState::logStatusChange()
{
    if (status_ == loggedStatus_)
        return;
    loggedStatus_ = status_;
    qCDebug(lcUi).noquote() << "status:" << status_;
}

void HostShellState::onChannelError(const QString& error)
{
    // A live call does not depend on the channel: its status stays (the error is logged).
    qCDebug(lcLink).noquote() << "signal error:" << error;
    showLinkStatus(tr("Sinyal hatasi") + QStringLiteral(": ") + error);
}

void HostShellState::onSignalClose()
{
    relaySink_.setTarget(nullptr);
    phonePause_.phoneLeft();
    // The relay's next session has no phone until ours (or another) joins it.
    setPhonePaired(false);
    if (!peerConnected()) {
        setStatus(tr("Baglanti kesildi. Yeniden baglaniyor..."));
        // A call still being negotiated cannot finish without the relay.
        endCall();
    }
    scheduleConnect(options_.reconnectDelayMs);
}

QCoro::Task<> HostShellState::onIceDeadline()
{
    if (peerConnected() || !rtc_)
        co_return;
    // The phone's checks and ours never met: most often the phone is on another network or
    // the PC's firewall drops them. The call is closed so that the phone's next offer starts
    // afresh.
    QPointer<HostShellState> self(this);
    co_await resetAnswerer();
    if (!isLive(self))
        co_return;
    setStatus(tr("Telefona baglanilamadi. Telefon ile bilgisayar ayni Wi-Fi aginda mi? Bilgisayarin guvenlik "
                 "duvari baglantiya izin veriyor mu?"));
}

QCoro::Task<> HostShellState::resetAnswerer()
{
    iceDeadline_.stop();
    if (rtc_)
        co_await rtc_->resetSession();
}

void HostShellState::endCall()
{
    resetAnswerer();
    if (renderer_)
        renderer_->setSource(nullptr);
}

QCoro::Task<> HostShellState::onPeerLeft()
{
    if (peerConnected()) {
        // The call does not need the relay; the phone may only have lost its connection to it.
        setPhonePaired(false);
        if (!peerRejoinGrace_->isActive())
            peerRejoinGrace_->start();
        co_return;
    }
    peerRejoinGrace_->stop();
    co_await endPeerLeft();
}

QCoro::Task<> HostShellState::endPeerLeft()
{
    QPointer<HostShellState> self(this);
    co_await resetAnswerer();
    if (!isLive(self))
        co_return;
    setPhonePaired(false);
    setStatus(tr("Telefon ayrildi. Bekleniyor..."));
    renderer_->setSource(nullptr);
}

QCoro::Task<> HostShellState::onSignal(QJsonObject message)
{
    const QJsonValue type = message.value(protocol::field::type);
    if (!type.isString())
        co_return;
    const QString kind = type.toString();
    QPointer<HostShellState> self(this);

    if (kind == protocol::type::hosted) {
        const QJsonValue code = message.value(protocol::field::code);
        setCode(code.isNull() || code.isUndefined() ? noCode() : textForm(code));
        const QJsonValue secret = message.value(protocol::field::secret);
        hostSecret_ = secret.isString() ? secret.toString() : QString();
        // A live call goes on; the code shown is for the next phone.
        setStatus(peerConnected() ? tr("Canli") : hostedStatus());
    } else if (kind == protocol::type::peerJoined) {
        peerRejoinGrace_->stop();
        phonePause_.phoneJoined();
        if (peerConnected()) {
            // Our phone is back with the relay, or another phone joined: a new phone's offer
            // replaces the call, so until then the picture stays.
            setPhonePaired(true);
            co_return;
        }
        co_await resetAnswerer();
        if (!isLive(self))
            co_return;
        setPhonePaired(true);
        setStatus(tr("Telefon eslesti, baglanti kuruluyor..."));
    } else if (kind == protocol::type::peerLeft) {
        phonePause_.phoneLeft();
        co_await onPeerLeft();
    } else if (kind == protocol::type::offer) {
        co_await handleOffer(message);
    } else if (kind == protocol::type::ice) {
        co_await handleIce(message);
    } else if (kind == protocol::type::bye) {
        co_await resetAnswerer();
        if (!isLive(self))
            co_return;
        setStatus(tr("Oturum kapatildi"));
    } else if (kind == protocol::type::error) {
        const QString reason = textForm(message.value(protocol::field::reason));
        // A relay from before "pause" and "resume" refuses them; the phone then just keeps sending.
        if (reason == protocol::reason::unknownType) {
            qCDebug(lcLink) << "the relay refused a message it does not know";
            co_return;
        }
        setStatus(tr("Hata") + QStringLiteral(": ") + reason);
    }
}

QCoro::Task<> HostShellState::handleOffer(QJsonObject message)
{
    if (!rtc_)
        co_return;
    QPointer<HostShellState> self(this);
    QString failure;
    try {
        const QJsonValue sdp = message.value(protocol::field::sdp);
        if (!sdp.isString())
            throw std::invalid_argument("\"sdp\" must be a string");
        const QJsonValue sdpType = message.value(QStringLiteral("sdpType"));
        if (!sdpType.isUndefined() && !sdpType.isString())
            throw std::invalid_argument("\"sdpType\" must be a string");
        const QString offer = sdp.toString();  // named: no temporaries inside co_await
        // The phone has this long from its offer until the call connects.
        iceDeadline_.start(options_.iceConnectTimeoutMs);
        co_await rtc_->handleOffer(offer);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!isLive(self) || failure.isNull())
        co_return;
    iceDeadline_.stop();
    setStatus(tr("Offer isleme hatasi") + QStringLiteral(": ") + failure);
}

QCoro::Task<> HostShellState::handleIce(QJsonObject message)
{
    if (!rtc_)
        co_return;
    QPointer<HostShellState> self(this);
    QString failure;
    try {
        const QJsonValue candidate = message.value(protocol::field::candidate);
        if (!candidate.isObject())
            throw std::invalid_argument("\"candidate\" must be an object");
        const QJsonObject fields = candidate.toObject();  // named: no temporaries inside co_await
        co_await rtc_->handleIce(fields);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!isLive(self) || failure.isNull())
        co_return;
    setStatus(tr("ICE isleme hatasi") + QStringLiteral(": ") + failure);
}

template <typename T> void HostShellState::setStudioValue(T StudioSettings::*field, T value)
{
    if (studio_.*field == value)
        return;
    studio_.*field = std::move(value);
    emit studioChanged();
}

void HostShellState::setFilterId(const QString& id)
{
    setStudioValue(&StudioSettings::filterId, id);
}

void HostShellState::setBgTreatment(BgTreatment treatment)
{
    setStudioValue(&StudioSettings::bgTreatment, treatment);
}

void HostShellState::setBgRemove(bool on)
{
    setStudioValue(&StudioSettings::bgRemove, on);
}

void HostShellState::setChromaHue(double hue)
{
    setStudioValue(&StudioSettings::chromaHue, hue);
}

void HostShellState::setChromaStrength(double strength)
{
    setStudioValue(&StudioSettings::chromaStrength, strength);
}

void HostShellState::setMirror(bool on)
{
    setStudioValue(&StudioSettings::mirror, on);
}

void HostShellState::setCornerRadius(double radius)
{
    setStudioValue(&StudioSettings::cornerRadius, radius);
}

void HostShellState::setRuleOfThirds(bool on)
{
    setStudioValue(&StudioSettings::ruleOfThirds, on);
}

}  // namespace vorka
