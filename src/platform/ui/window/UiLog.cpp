/*
 * Defines the lcUi logging category, named platform.ui.
 */
#include "platform/ui/window/UiLog.h"

namespace platform::ui {

Q_LOGGING_CATEGORY(lcUi, "platform.ui")

} // namespace platform::ui
