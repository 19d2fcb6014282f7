#pragma once

#include "catalogue/Answer.h"

#include <QHash>
#include <QMutex>

#include <optional>

namespace catalogue {

// Answers set by tests per (method, path), ahead of the built-in routes. A sequence is served
// in order, one answer per request; its last answer then repeats. Safe to use from any thread.
class CannedAnswers {
public:
    void set(const QByteArray& method, const QString& path, const Answer& answer);
    // An empty sequence removes the entry.
    void setSequence(const QByteArray& method, const QString& path, const QList<Answer>& answers);
    void remove(const QByteArray& method, const QString& path);
    void clear();

    // The next answer for this method and path, if any was set.
    std::optional<Answer> take(const QByteArray& method, const QString& path);

private:
    struct Key {
        QByteArray method;
        QString path;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.method, key.path); }
    };

    mutable QMutex mutex_;
    QHash<Key, QList<Answer>> answers_;
};

}  // namespace catalogue
