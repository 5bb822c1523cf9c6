#include "host/recorder_retirement.h"

#include "capture/recorder.h"

#include <QTimer>

namespace vorka {

namespace {

// The stop protocol kills an encoder 6 s after "q"; a little more covers its exit.
constexpr int kGiveUpMs = 7000;

constexpr CaptureJob kJobs[] = {CaptureJob::recording, CaptureJob::live};

// Counts the retired recorders and tells when the last one is gone.
class Retirement : public QObject {
    Q_OBJECT
public:
    static Retirement& instance()
    {
        static Retirement retirement;
        return retirement;
    }

    int count = 0;

    void finished()
    {
        if (--count == 0)
            emit allStopped();
    }

signals:
    void allStopped();
};

bool allIdle(const DesktopRecorder& recorder)
{
    for (CaptureJob job : kJobs) {
        if (recorder.phase(job) != JobPhase::idle)
            return false;
    }
    return true;
}

}  // namespace

void retireRecorder(std::unique_ptr<DesktopRecorder> recorder)
{
    if (!recorder || allIdle(*recorder))
        return;
    DesktopRecorder* retired = recorder.release();
    Retirement& retirement = Retirement::instance();
    ++retirement.count;
    auto* giveUp = new QTimer(retired);
    giveUp->setSingleShot(true);
    // Runs once, when every job is idle or the grace time is over.
    auto finish = [retired, giveUp] {
        giveUp->stop();
        QObject::disconnect(retired, &DesktopRecorder::phaseChanged, nullptr, nullptr);
        retired->deleteLater();
        Retirement::instance().finished();
    };
    QObject::connect(giveUp, &QTimer::timeout, retired, finish);
    QObject::connect(
        retired, &DesktopRecorder::phaseChanged, retired, [retired, finish](CaptureJob job, JobPhase phase) {
            if (phase == JobPhase::running)
                retired->stopJob(job);
            else if (allIdle(*retired))
                finish();
        });
    giveUp->start(kGiveUpMs);
    for (CaptureJob job : kJobs)
        retired->stopJob(job);
}

int recordersStillStopping()
{
    return Retirement::instance().count;
}

void whenRecordersHaveStopped(QObject* context, std::function<void()> then)
{
    if (recordersStillStopping() == 0) {
        then();
        return;
    }
    QObject::connect(
        &Retirement::instance(), &Retirement::allStopped, context, std::move(then), Qt::SingleShotConnection);
}

}  // namespace vorka

#include "recorder_retirement.moc"
