#pragma once

#include "link/video_renderer.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

namespace vorka::rtc {

// A remote media track. Engines subclass it; a video track hands its decoded frames to
// the sink attached to it.
class MediaStreamTrack {
public:
    virtual ~MediaStreamTrack() = default;

    virtual QString id() const = 0;
    // "audio" or "video".
    virtual QString kind() const = 0;
    // Switching a track off stops its media from being played or shown.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;

    // Any thread. Where the track's decoded frames go (nullptr: nowhere). Audio tracks ignore it.
    virtual void setVideoSink(std::shared_ptr<FrameSink> sink) = 0;
};

// A track whose media lives elsewhere: keeps its identity, its switch and its sink.
// Engines push frames through pushFrame() from their streaming threads; the frame goes
// straight into the renderer's mailbox (the sink), the only lock on its way.
class BasicTrack : public MediaStreamTrack {
public:
    BasicTrack(QString id, QString kind);

    QString id() const override { return id_; }
    QString kind() const override { return kind_; }
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void setVideoSink(std::shared_ptr<FrameSink> sink) override;

    // Any thread. Dropped while switched off or without a sink, except before the first
    // sink: the newest of those frames is kept for it, so that the call's first picture
    // (a keyframe) does not wait for the UI thread to attach the renderer.
    void pushFrame(const VideoFrame& frame);
    // Any thread. The box the sink's frames are shown in (FrameSink::displayBox); invalid
    // without a sink.
    QSize displayBox() const;

private:
    const QString id_;
    const QString kind_;
    std::atomic<bool> enabled_ {true};
    std::atomic<std::shared_ptr<FrameSink>> sink_;
    // Attaching a sink and keeping a frame for it happen under this lock, so no frame
    // falls between the two.
    QMutex earlyMutex_;
    VideoFrame early_;
    bool sinkSeen_ = false;
};

// A media stream: a labelled list of tracks. As a video source it feeds the attached
// sink from its video tracks, including tracks added later.
class MediaStream : public VideoSource {
public:
    explicit MediaStream(QString id);

    QString id() const { return id_; }
    QList<std::shared_ptr<MediaStreamTrack>> tracks() const { return tracks_; }
    QList<std::shared_ptr<MediaStreamTrack>> audioTracks() const;
    QList<std::shared_ptr<MediaStreamTrack>> videoTracks() const;
    // Adds a track to this stream only (the engine's own streams are not touched).
    void addTrack(std::shared_ptr<MediaStreamTrack> track);
    // Takes a track out; it no longer feeds this stream's sink.
    void removeTrack(const std::shared_ptr<MediaStreamTrack>& track);

    void attachVideoSink(std::shared_ptr<FrameSink> sink) override;
    void detachVideoSink() override;

private:
    const QString id_;
    QList<std::shared_ptr<MediaStreamTrack>> tracks_;
    std::shared_ptr<FrameSink> sink_;
};

}  // namespace vorka::rtc
