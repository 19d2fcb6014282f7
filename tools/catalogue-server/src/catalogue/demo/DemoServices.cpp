/*
 * Holds the demo server's shared settings behind one mutex and builds the catalogue lazily from
 * the current clock. setClock drops the cached catalogue and bumps a generation counter, so a
 * catalogue built from the old clock is never cached after the change.
 */
#include "catalogue/demo/DemoServices.h"

#include <algorithm>

namespace catalogue::demo {

namespace {

QDateTime wallClock()
{
    return QDateTime::currentDateTimeUtc();
}

}  // namespace

DemoServices::DemoServices()
    : clock_(wallClock)
{
}

QString DemoServices::apiKey() const
{
    QMutexLocker lock(&mutex_);
    return apiKey_;
}

void DemoServices::setApiKey(const QString& key)
{
    QMutexLocker lock(&mutex_);
    apiKey_ = key;
}

bool DemoServices::isAddressNorwegian() const
{
    QMutexLocker lock(&mutex_);
    return addressNorwegian_;
}

void DemoServices::setAddressNorwegian(bool norwegian)
{
    QMutexLocker lock(&mutex_);
    addressNorwegian_ = norwegian;
}

bool DemoServices::keepsChannelOnAir() const
{
    QMutexLocker lock(&mutex_);
    return keepsChannelOnAir_;
}

void DemoServices::setKeepsChannelOnAir(bool onAir)
{
    QMutexLocker lock(&mutex_);
    keepsChannelOnAir_ = onAir;
}

int DemoServices::masterPlaylistDelayMs() const
{
    QMutexLocker lock(&mutex_);
    return masterPlaylistDelayMs_;
}

void DemoServices::setMasterPlaylistDelayMs(int delayMs)
{
    QMutexLocker lock(&mutex_);
    // Negative delays are stored as 0.
    masterPlaylistDelayMs_ = std::max(delayMs, 0);
}

QDateTime DemoServices::now() const
{
    Clock clock;
    {
        QMutexLocker lock(&mutex_);
        clock = clock_;
    }
    // Called outside the lock: a clock may itself be anything.
    return clock();
}

void DemoServices::setClock(Clock clock)
{
    QMutexLocker lock(&mutex_);
    // A null clock restores the wall clock. Resetting the catalogue makes the next catalogue()
    // rebuild around the new time.
    clock_ = clock ? std::move(clock) : Clock(wallClock);
    ++clockGeneration_;
    catalogue_.reset();
}

std::shared_ptr<const DemoCatalogue> DemoServices::catalogue() const
{
    int generation = 0;
    {
        QMutexLocker lock(&mutex_);
        if (catalogue_)
            return catalogue_;
        generation = clockGeneration_;
    }
    // Made outside the lock: the clock may be anything, and making takes a moment.
    auto made = std::make_shared<const DemoCatalogue>(nowMs());
    QMutexLocker lock(&mutex_);
    // Caches the result only if no other thread cached one first and the clock has not changed
    // since building began.
    if (!catalogue_ && generation == clockGeneration_)
        catalogue_ = made;
    // When another thread cached first, its catalogue is returned so callers share one. After a
    // clock change, this caller keeps the uncached one it built.
    return catalogue_ ? catalogue_ : made;
}

}  // namespace catalogue::demo
