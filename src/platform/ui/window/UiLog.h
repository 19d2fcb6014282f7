/*
 * Declares the lcUi logging category so any file can log under it.
 */
#pragma once

#include <QLoggingCategory>

namespace platform::ui {

Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace platform::ui
