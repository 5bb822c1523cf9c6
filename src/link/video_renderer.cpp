/*
 * Carries video frames from a streaming thread to the UI thread and tells the source how large
 * they are shown. A push stores the frame and wakes the renderer once; the queued deliver() then
 * takes the newest frame and announces it. The mutex guards the mailbox state, while the
 * renderer's own fields are left to the UI thread.
 */
#include "link/video_renderer.h"

#include "link/timing_mark.h"

#include <QMetaObject>

#include <utility>

namespace vorka {

FrameSink::FrameSink(Wake wake)
    : wake_(std::move(wake))
{
}

void FrameSink::push(const VideoFrame& frame)
{
    QMutexLocker lock(&mutex_);
    if (closed_)
        return;
    ++received_;
    if (!newest_.isNull())
        ++dropped_;
    newest_ = frame;
    // Woken under the lock: once close() has returned, no wake-up can follow.
    if (!std::exchange(wakePending_, true) && wake_)
        wake_();
}

VideoFrame FrameSink::take()
{
    QMutexLocker lock(&mutex_);
    // Cleared under the same lock as the frame is taken, so a push right after this posts a new
    // wake-up and no frame is left lying.
    wakePending_ = false;
    return std::exchange(newest_, VideoFrame());
}

void FrameSink::close()
{
    QMutexLocker lock(&mutex_);
    closed_ = true;
    // Lets go of the waiting frame at once, as it may hold a decoder's buffer. It is not counted
    // as dropped.
    newest_ = VideoFrame();
}

bool FrameSink::isOpen() const
{
    QMutexLocker lock(&mutex_);
    return !closed_;
}

void FrameSink::setDisplayBox(QSize box)
{
    QMutexLocker lock(&mutex_);
    displayBox_ = box;
}

QSize FrameSink::displayBox() const
{
    QMutexLocker lock(&mutex_);
    return displayBox_;
}

quint64 FrameSink::received() const
{
    QMutexLocker lock(&mutex_);
    return received_;
}

quint64 FrameSink::dropped() const
{
    QMutexLocker lock(&mutex_);
    return dropped_;
}

VideoRenderer::VideoRenderer(QObject* parent)
    : QObject(parent)
{
}

VideoRenderer::~VideoRenderer()
{
    detachCurrent();
}

void VideoRenderer::detachCurrent()
{
    if (sink_) {
        // Closed before the counters are read, so that they are final when added to the totals.
        sink_->close();
        earlierReceived_ += sink_->received();
        earlierDropped_ += sink_->dropped();
    }
    if (source_)
        source_->detachVideoSink();
    sink_.reset();
    source_.reset();
}

void VideoRenderer::setSource(std::shared_ptr<VideoSource> source)
{
    if (source == source_)
        return;
    detachCurrent();
    clear();
    source_ = std::move(source);
    if (source_) {
        // Runs on the pushing thread, so it only queues deliver(). The bare this is valid because
        // detachCurrent() closes the mailbox before the renderer goes away.
        sink_ = std::make_shared<FrameSink>(
            [this] { QMetaObject::invokeMethod(this, &VideoRenderer::deliver, Qt::QueuedConnection); });
        // Set before attaching, so the source finds the right box from the start.
        sink_->setDisplayBox(displayBox());
        source_->attachVideoSink(sink_);
    }
    emit sourceChanged();
}

quint64 VideoRenderer::framesReceived() const
{
    return earlierReceived_ + (sink_ ? sink_->received() : 0);
}

quint64 VideoRenderer::framesDropped() const
{
    return earlierDropped_ + (sink_ ? sink_->dropped() : 0);
}

void VideoRenderer::deliver()
{
    // A wake-up may come from the mailbox of an earlier source; taking from the current
    // one then is harmless (at worst its own wake-up finds it empty).
    VideoFrame frame = sink_ ? sink_->take() : VideoFrame();
    if (frame.isNull())
        return;
    current_ = std::move(frame);
    ++frameCount_;
    if (frameCount_ == 1)
        markTiming("first-frame");
    if (frameCount_ % 30 == 0)
        markTiming("frames", qint64(frameCount_));
    emit frameChanged();
}

void VideoRenderer::setViewBox(const QObject* view, QSize box)
{
    // The view serves only as a key. Its box counts until removeView() is called.
    views_[view] = box;
    updateDisplayBox();
}

void VideoRenderer::removeView(const QObject* view)
{
    views_.erase(view);
    updateDisplayBox();
}

void VideoRenderer::setWindowSeen(bool seen)
{
    if (seen == windowSeen_)
        return;
    windowSeen_ = seen;
    updateDisplayBox();
}

QSize VideoRenderer::displayBox() const
{
    if (views_.empty())
        return QSize();
    QSize largest(0, 0);
    if (!windowSeen_)
        return largest;
    // Width and height grow separately: 800 x 300 and 400 x 600 give 800 x 600.
    for (const auto& [view, box] : views_)
        largest = largest.expandedTo(box);
    return largest;
}

void VideoRenderer::updateDisplayBox()
{
    if (sink_)
        sink_->setDisplayBox(displayBox());
}

void VideoRenderer::clear()
{
    // Empties the mailbox too, or a waiting frame would bring the old picture back.
    if (sink_)
        sink_->take();
    if (current_.isNull())
        return;
    current_ = VideoFrame();
    emit frameChanged();
}

}  // namespace vorka
