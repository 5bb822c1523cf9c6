#pragma once

#include "platform/global_hotkeys.h"

#include <QSet>

#include <map>

namespace vorka {

// Hotkeys without a window system, for tests: keys listed as taken are refused as another
// program would refuse them, and press() plays a key arriving.
class FakeGlobalHotkeys : public GlobalHotkeys {
    Q_OBJECT
public:
    bool available() const override { return available_; }
    void grab(int id, QKeyCombination keys) override;
    void release(int id) override;

    void setAvailable(bool available) { available_ = available; }
    // Keys that another program holds.
    QSet<QKeyCombination> taken;
    // What each id holds now.
    const std::map<int, QKeyCombination>& held() const { return held_; }
    int grabCount() const { return grabCount_; }
    // A key arrives: the id holding it is activated; false when none does.
    bool press(QKeyCombination keys);

private:
    bool available_ = true;
    std::map<int, QKeyCombination> held_;
    int grabCount_ = 0;
};

}  // namespace vorka
