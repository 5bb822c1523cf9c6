#pragma once

#include <QDateTime>
#include <QString>

namespace vorka {

// "vorka_YYYYMMDD_HHMMSS.mp4" from the local start time of a recording.
QString recordingFileName(const QDateTime& localStart);

// The path of a new recording in `folder`: recordingFileName(localStart), or, when a file of
// that name is already there (two recordings started within one second), the first free
// "vorka_YYYYMMDD_HHMMSS_N.mp4" from N = 2, so no recording overwrites another.
QString newRecordingPath(const QString& folder, const QDateTime& localStart);

// The recordings folder below a documents folder: <documents>/VORKA/Recordings.
QString recordingsFolderIn(const QString& documentsFolder);

}  // namespace vorka
