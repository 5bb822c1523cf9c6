/*
 * Keeps feedback in a single append-only file. prepare() creates the folder and proves the file
 * can be opened, and append() reopens it for each entry, so the path is the only state they share.
 */
#include "feedback/feedback_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorka::server {

FeedbackStore::FeedbackStore(QString path)
    : path_(std::move(path))
{
}

bool FeedbackStore::prepare(QString* error)
{
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    QFile file(path_);
    // Append mode creates a missing file and leaves existing entries untouched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path_, file.errorString());
        return false;
    }
    return true;
}

bool FeedbackStore::append(const QByteArray& line, QString* error)
{
    // Opened per entry: feedback is rare, and the file may be moved away between entries.
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray entry = line + '\n';
    // The flush pushes out Qt's buffer, so a failed write is reported here instead of being lost
    // when file closes.
    if (file.write(entry) != entry.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace vorka::server
