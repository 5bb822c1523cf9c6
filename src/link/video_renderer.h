#pragma once

#include "link/video_frame.h"

#include <QMutex>
#include <QObject>
#include <QSize>

#include <functional>
#include <map>
#include <memory>

namespace vorka {

// The one-slot mailbox between a stream and the renderer: the stream's streaming thread
// pushes decoded frames in, the UI thread takes the newest out. A frame not yet taken is
// replaced by a newer one (and counted as dropped), never queued. Once closed (the
// renderer switched to another source or went away) every further frame is refused.
class FrameSink {
public:
    // Called, with the mailbox locked, when a frame arrives and no wake-up is pending
    // since the last take(); it must only post (never take or close).
    using Wake = std::function<void()>;

    explicit FrameSink(Wake wake = {});
    FrameSink(const FrameSink&) = delete;
    FrameSink& operator=(const FrameSink&) = delete;

    // Any thread. The frame is shared, not copied.
    void push(const VideoFrame& frame);
    // The newest frame not yet taken, or a null frame; re-arms the wake-up.
    VideoFrame take();
    void close();
    bool isOpen() const;

    // UI thread: the box the frames are shown in, in device pixels. Empty (0 x 0): nobody
    // shows them now, so a source may skip them. Invalid (the default): nobody said.
    void setDisplayBox(QSize box);
    // Any thread.
    QSize displayBox() const;

    // Frames pushed while open, and those of them replaced before they were taken.
    quint64 received() const;
    quint64 dropped() const;

private:
    mutable QMutex mutex_;
    VideoFrame newest_;
    bool closed_ = false;
    bool wakePending_ = false;
    QSize displayBox_;
    quint64 received_ = 0;
    quint64 dropped_ = 0;
    const Wake wake_;
};

// A media stream that can feed video frames (the phone's remote stream, a test source).
class VideoSource {
public:
    virtual ~VideoSource() = default;
    // UI thread. The source pushes its frames into the sink until it is detached.
    virtual void attachVideoSink(std::shared_ptr<FrameSink> sink) = 0;
    virtual void detachVideoSink() = 0;
};

// Shows the phone's camera: takes the newest frame out of its source's mailbox when the
// mailbox wakes it (older frames are dropped there, never queued). The stage and the
// overlay read currentFrame() when they paint.
class VideoRenderer : public QObject {
    Q_OBJECT
public:
    explicit VideoRenderer(QObject* parent = nullptr);
    ~VideoRenderer() override;

    // UI thread. Switches the source (nullptr: none) and empties the picture when it changes.
    void setSource(std::shared_ptr<VideoSource> source);
    std::shared_ptr<VideoSource> source() const { return source_; }

    // UI thread. The newest delivered frame; null before the first frame and after clear().
    const VideoFrame& currentFrame() const { return current_; }
    QSize frameSize() const { return current_.size(); }
    bool hasFrame() const { return !current_.isNull(); }
    // Frames shown on the UI thread since construction.
    quint64 frameCount() const { return frameCount_; }
    // Frames the sources offered since construction, and those dropped as stale because a
    // newer one arrived before the UI thread took them.
    quint64 framesReceived() const;
    quint64 framesDropped() const;

    void clear();

    // UI thread. The box, in device pixels, in which a view shows the frames (empty: it
    // shows none now, e.g. its window is minimised). The sources are told the largest box
    // shown, and skip frames while no view shows any.
    void setViewBox(const QObject* view, QSize box);
    void removeView(const QObject* view);
    QSize displayBox() const;
    // UI thread. While the window of the views is not seen (fully covered, which Qt does not
    // report as a change of exposure), their boxes count as empty.
    void setWindowSeen(bool seen);

signals:
    void frameChanged();
    void sourceChanged();

private:
    void deliver();
    void detachCurrent();
    void updateDisplayBox();

    VideoFrame current_;
    quint64 frameCount_ = 0;
    quint64 earlierReceived_ = 0;  // by the mailboxes of earlier sources
    quint64 earlierDropped_ = 0;
    std::shared_ptr<VideoSource> source_;
    std::shared_ptr<FrameSink> sink_;
    std::map<const QObject*, QSize> views_;
    bool windowSeen_ = true;
};

}  // namespace vorka
