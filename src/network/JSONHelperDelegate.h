#pragma once

#include "network/FetchError.h"

#include <QJsonValue>

// What the delegate-reporting GET variants of JSONHelper tell their delegate. Both calls do
// nothing unless overridden, so a delegate may answer only one of them, or neither.
class JSONHelperDelegate {
public:
    virtual ~JSONHelperDelegate() = default;

    // The parsed answer (undefined when the answer was empty).
    virtual void gotJSON(const QJsonValue& json) { Q_UNUSED(json); }
    virtual void gotJSONError(const FetchError& error) { Q_UNUSED(error); }
};
