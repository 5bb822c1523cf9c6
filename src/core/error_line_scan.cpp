/*
 * Picks the latest error line out of text that arrives in arbitrary pieces: feed() scans complete
 * lines and keeps the unfinished rest, and finish() scans that rest once the text ends.
 */
#include "core/error_line_scan.h"

namespace vorka {

namespace {
// A line longer than this without an end is scanned in parts rather than held forever.
constexpr qsizetype kMaxPendingChars = 8192;
}  // namespace

bool isErrorLine(const QString& trimmedLine)
{
    // Matched anywhere in the line and case-sensitively, so "ERROR" alone does not count.
    static const char* const words[] = {"Error", "error", "Failed", "failed", "Invalid"};
    for (const char* word : words) {
        if (trimmedLine.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

void ErrorLineScanner::feed(const QString& piece)
{
    pending_ += piece;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const QChar c = pending_.at(i);
        // A "\r\n" pair yields an extra empty line, which scanLine skips.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            scanLine(pending_.mid(start, i - start));
            start = i + 1;
        }
    }
    pending_.remove(0, start);
    if (pending_.size() > kMaxPendingChars) {
        scanLine(pending_);
        pending_.clear();
    }
}

void ErrorLineScanner::finish()
{
    scanLine(pending_);
    pending_.clear();
}

void ErrorLineScanner::reset()
{
    pending_.clear();
    // Unlike finish(), this also forgets the error found so far.
    lastErrorLine_.reset();
}

void ErrorLineScanner::scanLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty() && isErrorLine(trimmed))
        lastErrorLine_ = trimmed;
}

}  // namespace vorka
