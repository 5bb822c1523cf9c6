/*
 * Gives feedbackBody the platform name that a Linux build sends.
 */
#include "core/feedback_body.h"

namespace vorka {

QString feedbackPlatform()
{
    return QStringLiteral("linux");
}

}  // namespace vorka
