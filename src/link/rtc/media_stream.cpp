/*
 * Carries decoded frames from streaming threads to a renderer's sink, and lets a stream point its
 * video tracks at one shared sink. pushFrame() takes earlyMutex_ only when it finds no sink;
 * setVideoSink() swaps the sink under that lock, then delivers the frame kept for it. MediaStream
 * takes no lock of its own, so calls on one stream must not overlap.
 */
#include "link/rtc/media_stream.h"

#include <utility>

namespace vorka::rtc {

namespace {

const QString kVideo = QStringLiteral("video");
const QString kAudio = QStringLiteral("audio");

}  // namespace

BasicTrack::BasicTrack(QString id, QString kind)
    : id_(std::move(id))
    , kind_(std::move(kind))
{
}

void BasicTrack::setEnabled(bool enabled)
{
    enabled_.store(enabled);
}

bool BasicTrack::enabled() const
{
    return enabled_.load();
}

void BasicTrack::setVideoSink(std::shared_ptr<FrameSink> sink)
{
    VideoFrame early;
    {
        QMutexLocker lock(&earlyMutex_);
        sink_.store(sink);
        // A null sink before the first real one leaves this false, so early frames go on being
        // kept.
        if (sink)
            sinkSeen_ = true;
        // Taken out under the lock but pushed after it, so sink code does not run while
        // earlyMutex_ is held.
        early = std::exchange(early_, VideoFrame());
    }
    if (sink && !early.isNull() && enabled_.load())
        sink->push(early);
}

void BasicTrack::pushFrame(const VideoFrame& frame)
{
    if (!enabled_.load())
        return;
    std::shared_ptr<FrameSink> sink = sink_.load();
    if (!sink) {
        QMutexLocker lock(&earlyMutex_);
        sink = sink_.load();  // attached meanwhile?
        if (!sink) {
            // If frames 1, 2 and 3 come before the first sink, it gets 3. After a detach nothing
            // is kept, so the next sink does not start with a stale picture.
            if (!sinkSeen_)
                early_ = frame;
            return;
        }
    }
    sink->push(frame);
}

QSize BasicTrack::displayBox() const
{
    const std::shared_ptr<FrameSink> sink = sink_.load();
    return sink ? sink->displayBox() : QSize();
}

MediaStream::MediaStream(QString id)
    : id_(std::move(id))
{
}

QList<std::shared_ptr<MediaStreamTrack>> MediaStream::audioTracks() const
{
    QList<std::shared_ptr<MediaStreamTrack>> found;
    for (const auto& track : tracks_)
        if (track->kind() == kAudio)
            found.append(track);
    return found;
}

QList<std::shared_ptr<MediaStreamTrack>> MediaStream::videoTracks() const
{
    QList<std::shared_ptr<MediaStreamTrack>> found;
    for (const auto& track : tracks_)
        if (track->kind() == kVideo)
            found.append(track);
    return found;
}

void MediaStream::addTrack(std::shared_ptr<MediaStreamTrack> track)
{
    if (!track)
        return;
    if (sink_ && track->kind() == kVideo)
        track->setVideoSink(sink_);
    tracks_.append(std::move(track));
}

void MediaStream::removeTrack(const std::shared_ptr<MediaStreamTrack>& track)
{
    // addTrack() keeps null out of the list, so a null track removes nothing and is not
    // dereferenced.
    if (tracks_.removeAll(track) > 0 && track->kind() == kVideo)
        track->setVideoSink(nullptr);
}

void MediaStream::attachVideoSink(std::shared_ptr<FrameSink> sink)
{
    sink_ = std::move(sink);
    for (const auto& track : videoTracks())
        track->setVideoSink(sink_);
}

void MediaStream::detachVideoSink()
{
    sink_.reset();
    for (const auto& track : videoTracks())
        track->setVideoSink(nullptr);
}

}  // namespace vorka::rtc
