#include "ui/theme/frame_ticker.h"

#include <QElapsedTimer>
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
        timer_.setInterval(interval());
        runWhenNeeded();
    }

    FramePace pace() const { return pace_; }

    void carryWithFrame()
    {
        if (!timer_.isActive())
            return;
        // A frame much sooner than the clock's next tick (soon after the last one, or frames
        // faster than the clock) does not tick it, so the clock never runs faster than its
        // pace; the next frame carries the tick instead.
        if (sinceTick_.elapsed() >= interval() * 4 / 5)
            advance();
        // Either way the timer waits for the next frame, unless that is later than half a tick:
        // the clock falls into step with the frames.
        timer_.start(interval() * 3 / 2);
    }

private:
    SharedFrameClock()
    {
        timer_.setInterval(FrameTicker::kTickMs);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &SharedFrameClock::tickOnTime);
    }

    int interval() const { return FrameTicker::kTickMs * stride(); }

    void tickOnTime()
    {
        // No frame carried this tick: the clock keeps its own time again.
        if (timer_.interval() != interval())
            timer_.setInterval(interval());
        advance();
    }

    // Ticks of kTickMs that one timeout stands for.
    int stride() const { return pace_ == FramePace::reduced ? FrameTicker::kReducedEveryNthTick : 1; }

    void runWhenNeeded()
    {
        const bool run = !tickers_.isEmpty() && pace_ != FramePace::stopped;
        if (run && !timer_.isActive()) {
            timer_.start(interval());
            sinceTick_.start();
        } else if (!run)
            timer_.stop();
    }

    void advance()
    {
        sinceTick_.start();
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
    QElapsedTimer sinceTick_;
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

void FrameTicker::carryWithFrame()
{
    SharedFrameClock::instance().carryWithFrame();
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
