#include "ui/theme/frame_ticker.h"

#include <QList>
#include <QTimer>

#include <algorithm>

namespace vorka {

class SharedFrameClock : public QObject {
public:
    static SharedFrameClock& instance()
    {
        static SharedFrameClock clock;
        return clock;
    }

    void add(FrameTicker* ticker)
    {
        tickers_.append(ticker);
        runWhenNeeded();
    }

    void remove(FrameTicker* ticker)
    {
        tickers_.removeOne(ticker);
        runWhenNeeded();
    }

    void setPace(FramePace pace)
    {
        if (pace == pace_)
            return;
        pace_ = pace;
        timer_.setInterval(FrameTicker::kTickMs * stride());
        runWhenNeeded();
    }

    FramePace pace() const { return pace_; }

private:
    SharedFrameClock()
    {
        timer_.setInterval(FrameTicker::kTickMs);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &SharedFrameClock::advance);
    }

    // Ticks of kTickMs that one timeout stands for.
    int stride() const { return pace_ == FramePace::reduced ? FrameTicker::kReducedEveryNthTick : 1; }

    void runWhenNeeded()
    {
        const bool run = !tickers_.isEmpty() && pace_ != FramePace::stopped;
        if (run && !timer_.isActive())
            timer_.start();
        else if (!run)
            timer_.stop();
    }

    void advance()
    {
        const quint64 before = ticks_;
        ticks_ += quint64(stride());
        // A ticker is due when one of its ticks lies in the time this timeout stands for.
        // A ticker may stop itself or another one while it is told.
        const QList<FrameTicker*> due = tickers_;
        for (FrameTicker* ticker : due) {
            const auto n = quint64(ticker->everyNthTick_);
            if (tickers_.contains(ticker) && ticks_ / n != before / n)
                emit ticker->tick();
        }
    }

    QTimer timer_;
    QList<FrameTicker*> tickers_;
    quint64 ticks_ = 0;
    FramePace pace_ = FramePace::full;
};

void FrameTicker::setPace(FramePace pace)
{
    SharedFrameClock::instance().setPace(pace);
}

FramePace FrameTicker::pace()
{
    return SharedFrameClock::instance().pace();
}

FrameTicker::FrameTicker(int everyNthTick, QObject* parent)
    : QObject(parent)
    , everyNthTick_(std::max(1, everyNthTick))
{
}

FrameTicker::~FrameTicker()
{
    stop();
}

void FrameTicker::setEveryNthTick(int n)
{
    everyNthTick_ = std::max(1, n);
}

void FrameTicker::start()
{
    if (active_)
        return;
    active_ = true;
    SharedFrameClock::instance().add(this);
}

void FrameTicker::stop()
{
    if (!active_)
        return;
    active_ = false;
    SharedFrameClock::instance().remove(this);
}

}  // namespace vorka
