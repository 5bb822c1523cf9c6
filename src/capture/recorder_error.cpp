/*
 * Words a failure by its kind and keeps the UTF-8 bytes that what() points to.
 */
#include "capture/recorder_error.h"

namespace vorka {

// description() reads kind_ and message_, so utf8_ must stay declared after them.
RecorderError::RecorderError(Kind kind, QString message)
    : kind_(kind)
    , message_(std::move(message))
    , utf8_(description().toUtf8())
{
}

QString RecorderError::description() const
{
    switch (kind_) {
    case Kind::state:
        return QStringLiteral("Bad state: ") + message_;
    case Kind::argument:
        return QStringLiteral("Invalid argument(s): ") + message_;
    case Kind::platform:
        break;
    }
    return message_;
}

}  // namespace vorka
