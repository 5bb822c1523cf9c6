#include "host/broadcast_commands.h"

#include "capture/recorder.h"
#include "capture/recorder_error.h"

#include <QPointer>

namespace vorka {

namespace {

constexpr int kClockTickMs = 1000;

QString describe(const std::exception& error)
{
    if (const auto* recorderError = dynamic_cast<const RecorderError*>(&error))
        return recorderError->description();
    return QString::fromUtf8(error.what());
}

}  // namespace

BroadcastCommands::BroadcastCommands(DesktopRecorder& recorder, BroadcastHost& host, QObject* parent)
    : QObject(parent)
    , recorder_(recorder)
    , host_(host)
    , liveUrl_(defaultIngestUrl(StreamPlatformPreset::twitch))
{
    recordTicker_.setInterval(kClockTickMs);
    liveTicker_.setInterval(kClockTickMs);
    connect(&recordTicker_, &QTimer::timeout, this, [this] {
        recordElapsed_ += std::chrono::seconds(1);
        emit changed();
    });
    connect(&liveTicker_, &QTimer::timeout, this, &BroadcastCommands::onLiveTick);
    connect(&recorder_, &DesktopRecorder::recordingEnded, this, &BroadcastCommands::onRecordingEnded);
}

BroadcastCommands::~BroadcastCommands() = default;

QString BroadcastCommands::t(const char* tr, const char* en) const
{
    return vorka::t(host_.language(), QString::fromUtf8(tr), QString::fromUtf8(en));
}

QString BroadcastCommands::recordingStatus(Language language, bool overlayMode)
{
    return overlayMode
        ? vorka::t(language, QStringLiteral("Overlay ile kayit..."), QStringLiteral("Recording with camera overlay..."))
        : vorka::t(language, QStringLiteral("Masaustu kaydi..."), QStringLiteral("Recording desktop..."));
}

void BroadcastCommands::toggleRecord()
{
    if (shutDown_ || recordBusy_)
        return;
    runToggleRecord();
}

QCoro::Task<> BroadcastCommands::runToggleRecord()
{
    QPointer<BroadcastCommands> self(this);
    recordBusy_ = true;
    if (recording_) {
        co_await recorder_.stop();
        if (!self)
            co_return;
        recordBusy_ = false;
        recordTicker_.stop();
        if (shutDown_)
            co_return;
        recording_ = false;
        lastFile_ = recorder_.lastOutputPath();
        host_.showStatus(t("Kayit durduruldu", "Recording stopped"));
        emit changed();
        co_return;
    }

    std::optional<QString> failure;
    QString path;
    try {
        path = co_await recorder_.start(selectedAudioDevice_);
    } catch (const std::exception& error) {
        failure = describe(error);
    }
    if (!self)
        co_return;
    recordBusy_ = false;
    if (shutDown_) {
        // Started after the screen went away: nobody would ever stop it.
        if (!failure)
            recorder_.stop();
        co_return;
    }
    if (failure) {
        host_.showStatus(t("Kayit hatasi", "Recorder error") + QStringLiteral(": ") + *failure);
        emit changed();
        co_return;
    }
    recordElapsed_ = std::chrono::seconds(0);
    recordTicker_.start();
    recording_ = true;
    lastFile_ = path;
    host_.showStatus(recordingStatus(host_.language(), host_.overlayMode()));
    emit changed();
}

void BroadcastCommands::onRecordingEnded(const QString& reason)
{
    if (shutDown_ || !recording_)
        return;
    // The encoder stopped on its own (full disk, lost display...): say so instead of
    // letting the clock run on. The file written so far stays.
    recordTicker_.stop();
    recording_ = false;
    lastFile_ = recorder_.lastOutputPath();
    host_.showStatus(t("Kayit hatasi", "Recorder error") + QStringLiteral(": ") + reason);
    emit changed();
}

void BroadcastCommands::toggleLive()
{
    if (shutDown_ || liveBusy_)
        return;
    runToggleLive();
}

QCoro::Task<> BroadcastCommands::runToggleLive()
{
    QPointer<BroadcastCommands> self(this);
    if (live_) {
        liveBusy_ = true;
        co_await recorder_.stopLive();
        if (!self)
            co_return;
        liveBusy_ = false;
        stopLiveTicker();
        if (shutDown_)
            co_return;
        live_ = false;
        host_.showStatus(t("Canli yayin durduruldu", "Live stream stopped"));
        emit changed();
        co_return;
    }

    const QString url = liveUrl_.trimmed();
    const QString key = streamKey_.trimmed();
    if (url.isEmpty()) {
        liveError_ = t("Once RTMP yayin URL gir.", "Enter RTMP ingest URL first");
        emit changed();
        co_return;
    }
    if (key.isEmpty() && streamPlatform_ != StreamPlatformPreset::custom) {
        liveError_ = t("Secilen platform icin yayin anahtari gir.", "Enter stream key for selected platform");
        emit changed();
        co_return;
    }

    liveBusy_ = true;
    std::optional<QString> failure;
    try {
        co_await recorder_.startLive(selectedAudioDevice_, url, key);
    } catch (const std::exception& error) {
        failure = describe(error);
    }
    if (!self)
        co_return;
    liveBusy_ = false;
    if (shutDown_) {
        if (!failure)
            recorder_.stopLive();
        co_return;
    }
    if (failure) {
        live_ = false;
        // The failure itself, never a previous stream's error line.
        liveError_ = failure;
        host_.showStatus(t("Canli yayin baslatilamadi", "Live stream failed"));
        emit changed();
        co_return;
    }
    startLiveTicker();
    live_ = true;
    liveError_.reset();
    host_.showStatus(t("Canli yayin basladi", "Live streaming started"));
    emit changed();
}

void BroadcastCommands::startLiveTicker()
{
    liveTicker_.stop();
    liveElapsed_ = std::chrono::seconds(0);
    liveTicker_.start();
}

void BroadcastCommands::stopLiveTicker()
{
    liveTicker_.stop();
}

void BroadcastCommands::onLiveTick()
{
    if (shutDown_ || liveBusy_)
        return;
    if (!recorder_.isLive()) {
        stopLiveTicker();
        live_ = false;
        if (recorder_.lastLiveError())
            liveError_ = recorder_.lastLiveError();
        host_.showStatus(t("Canli yayin sona erdi", "Live stream ended"));
        emit changed();
        return;
    }
    liveElapsed_ += std::chrono::seconds(1);
    emit changed();
}

void BroadcastCommands::setStreamPlatform(StreamPlatformPreset preset)
{
    if (preset != StreamPlatformPreset::custom) {
        const QString url = defaultIngestUrl(preset);
        if (!url.isEmpty())
            liveUrl_ = url;
    }
    streamPlatform_ = preset;
    emit changed();
}

void BroadcastCommands::setSelectedAudioDevice(const std::optional<QString>& device)
{
    selectedAudioDevice_ = device;
    emit changed();
}

void BroadcastCommands::setLiveUrl(const QString& text)
{
    if (liveUrl_ == text)
        return;
    liveUrl_ = text;
    emit changed();
}

void BroadcastCommands::setStreamKey(const QString& text)
{
    if (streamKey_ == text)
        return;
    streamKey_ = text;
    emit changed();
}

void BroadcastCommands::startAudioDiscovery()
{
    runAudioDiscovery();
}

QCoro::Task<> BroadcastCommands::runAudioDiscovery()
{
    QPointer<BroadcastCommands> self(this);
    std::optional<QStringList> devices;
    try {
        devices = co_await recorder_.listAudioDevices();
    } catch (const std::exception&) {
        // No listing: no devices, recordings without sound.
    }
    if (!self || shutDown_)
        co_return;
    if (devices) {
        audioDevices_ = *devices;
        selectedAudioDevice_ = devices->isEmpty() ? std::nullopt : std::optional<QString>(devices->first());
        emit changed();
    }
    // Find the working video encoder now rather than at the first press of a button.
    co_await recorder_.videoEncoder();
}

void BroadcastCommands::shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    recordTicker_.stop();
    liveTicker_.stop();
    recorder_.stop();
    recorder_.stopLive();
}

}  // namespace vorka
