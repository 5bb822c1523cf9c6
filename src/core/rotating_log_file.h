#pragma once

#include <QFile>
#include <QString>

namespace vorka {

// A log file that never grows without bound: once a line would take it past maxBytes, the
// file moves to <path>.1 (older ones to .2, .3 ...), keeping `keep` old files, and a new one
// starts. Not thread-safe: the caller serialises appends.
class RotatingLogFile {
public:
    RotatingLogFile(QString path, qint64 maxBytes, int keep);

    // Appends one line (a newline is added) and flushes it, so a crash loses nothing written.
    // Returns false when the file cannot be written.
    bool append(const QString& line);

    QString path() const { return path_; }

private:
    QString rotatedPath(int index) const;
    void rotate();
    bool ensureOpen();

    QString path_;
    qint64 maxBytes_;
    int keep_;
    QFile file_;
};

}  // namespace vorka
