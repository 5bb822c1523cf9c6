// The frame hand-off from a track's streaming thread to the renderer: one mailbox that
// keeps only the newest frame, counts what it dropped and refuses frames once closed.
#include "link/rtc/media_stream.h"
#include "link/video_renderer.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

using namespace vorka;

namespace {

QImage frame(QRgb colour, QSize size = QSize(64, 36))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A phone stream with one video track, shown by a renderer.
struct Fixture {
    std::shared_ptr<rtc::BasicTrack> track = std::make_shared<rtc::BasicTrack>("v0", "video");
    std::shared_ptr<rtc::MediaStream> stream = std::make_shared<rtc::MediaStream>("phone");
    VideoRenderer renderer;

    Fixture()
    {
        stream->addTrack(track);
        renderer.setSource(stream);
    }
};

}  // namespace

class TestVideoRenderer : public QObject {
    Q_OBJECT
private slots:
    void onlyTheNewestFrameIsShownAndTheOthersAreCounted()
    {
        Fixture f;
        QSignalSpy shown(&f.renderer, &VideoRenderer::frameChanged);
        const QImage newest = frame(qRgb(10, 200, 30));
        f.track->pushFrame(frame(qRgb(255, 0, 0)));
        f.track->pushFrame(frame(qRgb(0, 0, 255)));
        f.track->pushFrame(newest);
        QTRY_COMPARE(f.renderer.frameCount(), quint64(1));
        QTest::qWait(20);
        QCOMPARE(shown.size(), 1);
        // The very picture the track delivered: shared, not copied or converted.
        QCOMPARE(f.renderer.currentFrame().image().constBits(), newest.constBits());
        QCOMPARE(f.renderer.currentFrame().image(), newest);
        QCOMPARE(f.renderer.framesReceived(), quint64(3));
        QCOMPARE(f.renderer.framesDropped(), quint64(2));
    }

    // The first frames can be decoded before the UI thread has attached the renderer to the
    // track: the newest of them is shown once it does. After the renderer has let go, no
    // frame is kept for a later one.
    void theFirstFrameWaitsForTheRenderer()
    {
        auto track = std::make_shared<rtc::BasicTrack>("v0", "video");
        auto stream = std::make_shared<rtc::MediaStream>("phone");
        const QImage keyframe = frame(qRgb(10, 200, 30));
        track->pushFrame(frame(qRgb(255, 0, 0)));
        track->pushFrame(keyframe);
        VideoRenderer renderer;
        renderer.setSource(stream);
        stream->addTrack(track);
        QTRY_COMPARE(renderer.frameCount(), quint64(1));
        QCOMPARE(renderer.currentFrame().image(), keyframe);
        QCOMPARE(renderer.framesReceived(), quint64(1));

        renderer.setSource(nullptr);
        track->pushFrame(frame(qRgb(0, 0, 255)));
        VideoRenderer later;
        later.setSource(stream);
        QTest::qWait(20);
        QCOMPARE(later.frameCount(), quint64(0));
    }

    void framesFromAStreamingThreadAreShownOrCountedAsDropped()
    {
        Fixture f;
        constexpr int kFrames = 500;
        std::thread streaming([track = f.track] {
            for (int i = 0; i < kFrames; ++i)
                track->pushFrame(frame(qRgb(i % 256, 0, 0), QSize(16, 9)));
        });
        QTRY_VERIFY(f.renderer.framesReceived() == quint64(kFrames)
            && f.renderer.frameCount() + f.renderer.framesDropped() == quint64(kFrames));
        streaming.join();
        QCOMPARE(f.renderer.currentFrame().image().pixel(0, 0), qRgb((kFrames - 1) % 256, 0, 0));
    }

    void aClosedMailboxRefusesFrames()
    {
        Fixture f;
        f.track->pushFrame(frame(qRgb(1, 2, 3)));
        QTRY_VERIFY(f.renderer.hasFrame());
        // Another source: the old track's late frames go nowhere.
        f.renderer.setSource(nullptr);
        QVERIFY(!f.renderer.hasFrame());
        f.track->pushFrame(frame(qRgb(4, 5, 6)));
        QTest::qWait(20);
        QVERIFY(!f.renderer.hasFrame());
        QCOMPARE(f.renderer.framesReceived(), quint64(1));

        FrameSink mailbox;
        mailbox.push(frame(qRgb(7, 8, 9)));
        mailbox.close();
        QVERIFY(!mailbox.isOpen());
        QVERIFY(mailbox.take().isNull());
        mailbox.push(frame(qRgb(7, 8, 9)));
        QCOMPARE(mailbox.received(), quint64(1));
    }

    void aSwitchedOffTrackDeliversNothing()
    {
        Fixture f;
        f.track->setEnabled(false);
        f.track->pushFrame(frame(qRgb(1, 2, 3)));
        QTest::qWait(20);
        QCOMPARE(f.renderer.framesReceived(), quint64(0));
    }

    void theTrackIsAskedForTheLargestBoxShown()
    {
        Fixture f;
        QObject stage, overlay;
        // No view yet: frames come as they are.
        QVERIFY(!f.track->displayBox().isValid());
        f.renderer.setViewBox(&stage, QSize(550, 310));
        f.renderer.setViewBox(&overlay, QSize(0, 0));
        QCOMPARE(f.track->displayBox(), QSize(550, 310));
        f.renderer.setViewBox(&overlay, QSize(380, 400));
        QCOMPARE(f.track->displayBox(), QSize(550, 400));
        // Their window covered by others: nobody sees the frames, whatever the views say.
        f.renderer.setWindowSeen(false);
        QCOMPARE(f.track->displayBox(), QSize(0, 0));
        f.renderer.setWindowSeen(true);
        QCOMPARE(f.track->displayBox(), QSize(550, 400));
        // Both hidden (a minimised window): nobody shows frames.
        f.renderer.setViewBox(&stage, QSize(0, 0));
        f.renderer.setViewBox(&overlay, QSize(0, 0));
        QCOMPARE(f.track->displayBox(), QSize(0, 0));
        // A new source learns the box at once; without views, frames come as they are again.
        auto other = std::make_shared<rtc::MediaStream>("other");
        auto track = std::make_shared<rtc::BasicTrack>("v1", "video");
        other->addTrack(track);
        f.renderer.setViewBox(&stage, QSize(200, 100));
        f.renderer.setSource(other);
        QCOMPARE(track->displayBox(), QSize(200, 100));
        f.renderer.removeView(&stage);
        f.renderer.removeView(&overlay);
        QVERIFY(!track->displayBox().isValid());
    }
};

QTEST_GUILESS_MAIN(TestVideoRenderer)
#include "tst_video_renderer.moc"
