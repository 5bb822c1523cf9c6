#include "core/recording_name.h"

#include <QDir>

namespace vorka {

QString recordingFileName(const QDateTime& localStart)
{
    const QDate d = localStart.date();
    const QTime t = localStart.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("vorka_") + QString::number(d.year()) + two(d.month()) + two(d.day()) + QLatin1Char('_')
        + two(t.hour()) + two(t.minute()) + two(t.second()) + QStringLiteral(".mp4");
}

QString recordingsFolderIn(const QString& documentsFolder)
{
    return QDir::cleanPath(documentsFolder + QStringLiteral("/VORKA/Recordings"));
}

}  // namespace vorka
