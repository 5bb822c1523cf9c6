#pragma once

#include <QDateTime>
#include <QString>

namespace vorka {

// "vorka_YYYYMMDD_HHMMSS.mp4" from the local start time of a recording.
QString recordingFileName(const QDateTime& localStart);

// The recordings folder below a documents folder: <documents>/VORKA/Recordings.
QString recordingsFolderIn(const QString& documentsFolder);

}  // namespace vorka
