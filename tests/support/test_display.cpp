#include "support/test_display.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace vorka::test {

TestDisplay::TestDisplay(const QString& screenSize)
    : process_(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
        QStringList {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            screenSize, QStringLiteral("-nolisten"), QStringLiteral("tcp")})
{
}

bool TestDisplay::start(int timeoutMs)
{
    if (!process_.start())
        return false;
    // Standard error shares the channel: Xvfb complains about each display it finds taken
    // before it writes the number of the one it got, alone on its line.
    static const QRegularExpression numberLine(QStringLiteral("(?:^|\n)(\\d+)\n"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && process_.isRunning()) {
        output_ += process_.output();
        if (const QRegularExpressionMatch match = numberLine.match(output_); match.hasMatch()) {
            name_ = QLatin1Char(':') + match.captured(1);
            return true;
        }
        QTest::qWait(20);
    }
    output_ += process_.output();
    return false;
}

}  // namespace vorka::test
