#include "core/recording_name.h"

#include <QDir>
#include <QFileInfo>

namespace vorka {

QString recordingFileName(const QDateTime& localStart)
{
    const QDate d = localStart.date();
    const QTime t = localStart.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("vorka_") + QString::number(d.year()) + two(d.month()) + two(d.day()) + QLatin1Char('_')
        + two(t.hour()) + two(t.minute()) + two(t.second()) + QStringLiteral(".mp4");
}

QString newRecordingPath(const QString& folder, const QDateTime& localStart)
{
    const QString name = recordingFileName(localStart);
    const QString base = folder + QDir::separator();
    QString path = base + name;
    const QString stem = name.chopped(4);  // without ".mp4"
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".mp4");
    return path;
}

QString recordingsFolderIn(const QString& documentsFolder)
{
    return QDir::cleanPath(documentsFolder + QStringLiteral("/VORKA/Recordings"));
}

}  // namespace vorka
