#pragma once

#include "host/broadcast_commands.h"

#include <QStringList>

namespace vorka::test {

// Stands in for the session controller under the record and live commands: a chosen
// overlay mode, and every status line they show, in order.
class FakeBroadcastHost : public BroadcastHost {
public:
    bool overlayMode() const override { return overlay; }
    void showStatus(const QString& status) override { statuses << status; }

    bool overlay = false;
    QStringList statuses;
};

}  // namespace vorka::test
