#include "core/rotating_log_file.h"

#include <QDir>
#include <QFileInfo>

namespace vorka {

RotatingLogFile::RotatingLogFile(QString path, qint64 maxBytes, int keep)
    : path_(std::move(path))
    , maxBytes_(maxBytes)
    , keep_(keep)
{
}

bool RotatingLogFile::append(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    if (!ensureOpen())
        return false;
    if (file_.size() > 0 && file_.size() + bytes.size() > maxBytes_) {
        rotate();
        if (!ensureOpen())
            return false;
    }
    const bool written = file_.write(bytes) == bytes.size();
    return file_.flush() && written;
}

QString RotatingLogFile::rotatedPath(int index) const
{
    return QStringLiteral("%1.%2").arg(path_).arg(index);
}

void RotatingLogFile::rotate()
{
    file_.close();
    QFile::remove(rotatedPath(keep_));
    for (int index = keep_ - 1; index >= 1; --index)
        QFile::rename(rotatedPath(index), rotatedPath(index + 1));
    if (keep_ > 0)
        QFile::rename(path_, rotatedPath(1));
    else
        QFile::remove(path_);
}

bool RotatingLogFile::ensureOpen()
{
    if (file_.isOpen())
        return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    file_.setFileName(path_);
    return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

}  // namespace vorka
