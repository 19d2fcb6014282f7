#pragma once

#include "model/Program.h"

#include "platform/core/LocalizedStrings.h"
#include "platform/core/MainLoop.h"
#include "support/TestLoop.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "model/QtPrinters.h" // readable Qt values in failure messages

namespace helperstest {

// The word of a key in the app's strings, so expectations follow the bundle's wording.
inline QString word(const char* key)
{
    return platform::localizedString(QLatin1String(key));
}

// Milliseconds since 1970 of the clock moved by `seconds`.
inline double msFromNow(double seconds)
{
    return platform::MainLoop::nowSeconds() * 1000.0 + seconds * 1000.0;
}

// A programme with an optional source and optional usage rights.
inline Program programWith(std::optional<QString> source, const QJsonValue& usageRights)
{
    Program program;
    program.setSource(std::move(source));
    program.setUsageRights(usageRights);
    return program;
}

inline Program programWithWindow(std::optional<QString> source, std::optional<double> fromMs, std::optional<double> toMs)
{
    QJsonObject rights;
    if (fromMs)
        rights.insert(QStringLiteral("availableFrom"), *fromMs);
    if (toMs)
        rights.insert(QStringLiteral("availableTo"), *toMs);
    return programWith(std::move(source), rights);
}

} // namespace helperstest
