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
        if (!timer_.isActive())
            timer_.start();
    }

    void remove(FrameTicker* ticker)
    {
        tickers_.removeOne(ticker);
        if (tickers_.isEmpty())
            timer_.stop();
    }

private:
    SharedFrameClock()
    {
        timer_.setInterval(FrameTicker::kTickMs);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &SharedFrameClock::advance);
    }

    void advance()
    {
        ++ticks_;
        // A ticker may stop itself or another one while it is told.
        const QList<FrameTicker*> due = tickers_;
        for (FrameTicker* ticker : due) {
            if (tickers_.contains(ticker) && ticks_ % quint64(ticker->everyNthTick_) == 0)
                emit ticker->tick();
        }
    }

    QTimer timer_;
    QList<FrameTicker*> tickers_;
    quint64 ticks_ = 0;
};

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
