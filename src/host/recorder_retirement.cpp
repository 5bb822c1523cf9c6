#include "host/recorder_retirement.h"

#include "capture/recorder.h"

#include <QTimer>

namespace vorka {

namespace {

int& stopping()
{
    static int count = 0;
    return count;
}

constexpr int kPollMs = 50;
// The stop protocol kills an encoder 6 s after "q"; a little more covers its exit.
constexpr int kGiveUpMs = 7000;

}  // namespace

void retireRecorder(std::unique_ptr<DesktopRecorder> recorder)
{
    if (!recorder)
        return;
    if (!recorder->isRecording() && !recorder->isLive())
        return;
    DesktopRecorder* retired = recorder.release();
    ++stopping();
    auto* poll = new QTimer(retired);
    poll->setInterval(kPollMs);
    auto finish = [retired] {
        --stopping();
        retired->deleteLater();
    };
    QObject::connect(poll, &QTimer::timeout, retired, [retired, poll, finish] {
        if (retired->isRecording() || retired->isLive())
            return;
        poll->stop();
        finish();
    });
    QTimer::singleShot(kGiveUpMs, retired, [poll, finish] {
        if (!poll->isActive())
            return;
        poll->stop();
        finish();
    });
    poll->start();
}

int recordersStillStopping()
{
    return stopping();
}

}  // namespace vorka
