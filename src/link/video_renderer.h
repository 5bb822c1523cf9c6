#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>

namespace vorka {

class VideoRenderer;

// The door through which a stream hands decoded frames to one renderer. Safe to call
// from any thread (GStreamer streaming threads). Once closed (the renderer switched to
// another source or went away) every further frame is dropped.
class FrameSink {
public:
    explicit FrameSink(VideoRenderer* renderer);
    // Any thread. The image should be Format_RGB32/ARGB32(_Premultiplied); it is shared, not copied.
    void push(const QImage& frame);
    void close();
    bool isOpen() const;

private:
    mutable QMutex mutex_;
    VideoRenderer* renderer_;
};

// A media stream that can feed video frames (the phone's remote stream, a test source).
class VideoSource {
public:
    virtual ~VideoSource() = default;
    // UI thread. The source pushes its frames into the sink until it is detached.
    virtual void attachVideoSink(std::shared_ptr<FrameSink> sink) = 0;
    virtual void detachVideoSink() = 0;
};

// Shows the phone's camera: keeps only the newest decoded frame (a one-slot mailbox,
// never a queue) and tells the UI thread when a new one is there. The stage and the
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
    QImage currentFrame() const { return current_; }
    QSize frameSize() const { return current_.size(); }
    bool hasFrame() const { return !current_.isNull(); }
    // Frames shown on the UI thread since construction.
    quint64 frameCount() const { return frameCount_; }
    // Frames offered by the source, shown or dropped as stale.
    quint64 framesReceived() const { return received_.load(); }

    // Any thread: offers a frame; an older frame that the UI thread has not yet taken is replaced.
    void offerFrame(const QImage& frame);

    void clear();

signals:
    void frameChanged();
    void sourceChanged();

private:
    void deliver();
    void detachCurrent();

    QMutex mailboxMutex_;
    QImage mailbox_;
    bool deliveryPending_ = false;
    std::atomic<quint64> received_ {0};

    QImage current_;
    quint64 frameCount_ = 0;
    std::shared_ptr<VideoSource> source_;
    std::shared_ptr<FrameSink> sink_;
};

}  // namespace vorka
