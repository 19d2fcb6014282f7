/*
 * An append-only list guarded by one mutex. Readers get copies taken under the lock, so a returned
 * list does not change as later requests arrive.
 */
#include "catalogue/RequestLog.h"

namespace catalogue {

void RequestLog::append(const LoggedRequest& request)
{
    QMutexLocker lock(&mutex_);
    requests_.append(request);
}

QList<LoggedRequest> RequestLog::all() const
{
    QMutexLocker lock(&mutex_);
    return requests_;
}

QList<LoggedRequest> RequestLog::to(const QString& path) const
{
    QMutexLocker lock(&mutex_);
    QList<LoggedRequest> matching;
    for (const LoggedRequest& request : requests_) {
        // Compared with the decoded path only: "/a b" matches a request sent as "/a%20b", and the
        // query plays no part.
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

qsizetype RequestLog::size() const
{
    QMutexLocker lock(&mutex_);
    return requests_.size();
}

void RequestLog::clear()
{
    QMutexLocker lock(&mutex_);
    requests_.clear();
}

}  // namespace catalogue
