#pragma once

#include "catalogue/LoggedRequest.h"

#include <QList>
#include <QMutex>

namespace catalogue {

// Every request the server received, oldest first. Safe to read from any thread.
class RequestLog {
public:
    void append(const LoggedRequest& request);
    QList<LoggedRequest> all() const;
    // The requests whose decoded path is `path`, oldest first.
    QList<LoggedRequest> to(const QString& path) const;
    qsizetype size() const;
    void clear();

private:
    mutable QMutex mutex_;
    QList<LoggedRequest> requests_;
};

}  // namespace catalogue
