#pragma once

#include <QByteArray>
#include <QString>

// Internals shared by the Files implementation files; not for use outside platform/core.
namespace platform::detail {

// Writes a file in one step (temporary file and rename), without touching the backup marks.
bool atomicWrite(const QString& path, const QByteArray& data, QString* error);

// Drops the fallback backup-exclusion record of a file that was replaced or removed, and of
// everything below a removed folder.
void forgetExclusion(const QString& absolutePath);
void forgetExclusionsUnder(const QString& absoluteFolder);

inline void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace platform::detail
