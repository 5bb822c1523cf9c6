#pragma once

#include <QObject>

namespace vorka {

// A timer for the window's continuous animations, on one clock shared by all of them
// (kTickMs a tick). Tickers that fire every n-th tick fire on the same ticks, so the
// repaints of every running animation fall into one paint and flush of the window rather
// than one each, and the event loop wakes once a tick. The clock runs only while some
// ticker does. UI thread.
class FrameTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 33;

    explicit FrameTicker(int everyNthTick = 1, QObject* parent = nullptr);
    ~FrameTicker() override;

    // Every n-th tick of the shared clock (n at least 1).
    void setEveryNthTick(int n);
    void start();
    void stop();
    bool isActive() const { return active_; }

signals:
    void tick();

private:
    friend class SharedFrameClock;
    int everyNthTick_;
    bool active_ = false;
};

}  // namespace vorka
