#pragma once

#include <QString>

#include <exception>

namespace vorka {

// A failure of a recorder operation. Its description is the text the commands show after
// their bilingual prefix: a state error reads "Bad state: ...", an argument error
// "Invalid argument(s): ...", and a platform error as the platform worded it.
class RecorderError : public std::exception {
public:
    enum class Kind { state, argument, platform };

    RecorderError(Kind kind, QString message);

    static RecorderError state(const QString& message) { return {Kind::state, message}; }
    static RecorderError argument(const QString& message) { return {Kind::argument, message}; }
    static RecorderError platform(const QString& message) { return {Kind::platform, message}; }

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    QString description() const;
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    Kind kind_;
    QString message_;
    QByteArray utf8_;
};

}  // namespace vorka
