#include "link/video_renderer.h"

#include <QMetaObject>

namespace vorka {

FrameSink::FrameSink(VideoRenderer* renderer)
    : renderer_(renderer)
{
}

void FrameSink::push(const QImage& frame)
{
    QMutexLocker lock(&mutex_);
    if (renderer_)
        renderer_->offerFrame(frame);
}

void FrameSink::close()
{
    QMutexLocker lock(&mutex_);
    renderer_ = nullptr;
}

bool FrameSink::isOpen() const
{
    QMutexLocker lock(&mutex_);
    return renderer_ != nullptr;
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
    if (sink_)
        sink_->close();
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
        sink_ = std::make_shared<FrameSink>(this);
        source_->attachVideoSink(sink_);
    }
    emit sourceChanged();
}

void VideoRenderer::offerFrame(const QImage& frame)
{
    received_.fetch_add(1, std::memory_order_relaxed);
    bool wake = false;
    {
        QMutexLocker lock(&mailboxMutex_);
        mailbox_ = frame;
        wake = !deliveryPending_;
        deliveryPending_ = true;
    }
    if (wake)
        QMetaObject::invokeMethod(this, &VideoRenderer::deliver, Qt::QueuedConnection);
}

void VideoRenderer::deliver()
{
    QImage frame;
    {
        QMutexLocker lock(&mailboxMutex_);
        frame = std::move(mailbox_);
        mailbox_ = QImage();
        deliveryPending_ = false;
    }
    if (frame.isNull() || !sink_)
        return;
    current_ = std::move(frame);
    ++frameCount_;
    emit frameChanged();
}

void VideoRenderer::clear()
{
    {
        QMutexLocker lock(&mailboxMutex_);
        mailbox_ = QImage();
    }
    if (current_.isNull())
        return;
    current_ = QImage();
    emit frameChanged();
}

}  // namespace vorka
