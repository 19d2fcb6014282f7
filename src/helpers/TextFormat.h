#pragma once

#include <QString>
#include <QStringList>

// Fills a localized format text: each "%@" takes the next argument, "%1$@" ... "%9$@" take the
// argument of that number, "%%" is a percent sign. A placeholder without an argument becomes
// empty text; any other "%" sequence is kept as written.
namespace TextFormat {

QString fill(const QString& format, const QStringList& arguments);

} // namespace TextFormat
