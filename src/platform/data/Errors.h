#pragma once

#include <QString>

namespace platform::data {

// Puts `message` in `error` when the caller asked for it; returns false for `return failWith(...)`.
inline bool failWith(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace platform::data
