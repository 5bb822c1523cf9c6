#pragma once

#include <QByteArray>
#include <QString>

namespace vorka::server {

// Appends accepted feedback to one file, a JSON document per line.
class FeedbackStore {
public:
    explicit FeedbackStore(QString path);

    // Creates the folder and checks that the file can be opened for appending.
    bool prepare(QString* error);
    bool append(const QByteArray& line, QString* error);
    const QString& path() const { return path_; }

private:
    QString path_;
};

}  // namespace vorka::server
