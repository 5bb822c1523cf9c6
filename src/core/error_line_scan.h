#pragma once

#include <QString>

#include <optional>

namespace vorka {

// True when an encoder output line reports a failure (plain, case-sensitive words).
bool isErrorLine(const QString& trimmedLine);

// Keeps the last error line of an encoder's standard error. Text arrives in pieces of
// any size: a line split over two pieces is joined before it is looked at, and the
// carriage-return-only progress lines the encoder rewrites in place end a line too.
class ErrorLineScanner {
public:
    void feed(const QString& piece);
    // The encoder has ended: the unterminated rest is a line of its own.
    void finish();
    void reset();

    const std::optional<QString>& lastErrorLine() const { return lastErrorLine_; }

private:
    void scanLine(const QString& line);

    QString pending_;
    std::optional<QString> lastErrorLine_;
};

}  // namespace vorka
