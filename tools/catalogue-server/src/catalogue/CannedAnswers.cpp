/*
 * Keeps a queue of answers for each (method, path) pair under one mutex. set and remove are
 * shorthands for setSequence, which stores the method upper-cased. take reads each queue from the
 * front.
 */
#include "catalogue/CannedAnswers.h"

namespace catalogue {

void CannedAnswers::set(const QByteArray& method, const QString& path, const Answer& answer)
{
    setSequence(method, path, {answer});
}

void CannedAnswers::setSequence(const QByteArray& method, const QString& path, const QList<Answer>& answers)
{
    // One lock covers both the removal and the insertion, so a concurrent take sees either the old
    // sequence or the new one.
    QMutexLocker lock(&mutex_);
    if (answers.isEmpty())
        answers_.remove({method.toUpper(), path});
    else
        answers_.insert({method.toUpper(), path}, answers);
}

void CannedAnswers::remove(const QByteArray& method, const QString& path)
{
    setSequence(method, path, {});
}

void CannedAnswers::clear()
{
    QMutexLocker lock(&mutex_);
    answers_.clear();
}

std::optional<Answer> CannedAnswers::take(const QByteArray& method, const QString& path)
{
    QMutexLocker lock(&mutex_);
    auto found = answers_.find({method, path});
    if (found == answers_.end())
        return std::nullopt;
    QList<Answer>& queue = found.value();
    // A queue of A, B, C yields A, then B, then C on every later call: the last entry is copied
    // rather than taken, so the key stays until it is removed.
    return queue.size() > 1 ? queue.takeFirst() : queue.first();
}

}  // namespace catalogue
