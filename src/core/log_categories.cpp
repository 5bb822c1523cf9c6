/*
 * Defines the four logging categories, each with warning as its default threshold.
 */
#include "core/log_categories.h"

namespace vorka {

Q_LOGGING_CATEGORY(lcLink, "vorka.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCapture, "vorka.capture", QtWarningMsg)
Q_LOGGING_CATEGORY(lcServer, "vorka.server", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "vorka.ui", QtWarningMsg)

}  // namespace vorka
