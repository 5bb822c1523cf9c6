#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace vorka::test {

// The lines of a text file without the empty one after the last newline; none when the
// file cannot be read.
inline QList<QByteArray> fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace vorka::test
