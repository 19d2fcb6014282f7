#include "catalogue/demo/DemoServices.h"

namespace catalogue::demo {

namespace {

QDateTime wallClock()
{
    return QDateTime::currentDateTimeUtc();
}

}  // namespace

DemoServices::DemoServices()
    : clock_(wallClock)
    , anchorMs_(wallClock().toMSecsSinceEpoch())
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
    if (!clock)
        clock = wallClock;
    const qint64 anchor = clock().toMSecsSinceEpoch();
    QMutexLocker lock(&mutex_);
    clock_ = std::move(clock);
    anchorMs_ = anchor;
    catalogue_.reset();
}

std::shared_ptr<const DemoCatalogue> DemoServices::catalogue() const
{
    QMutexLocker lock(&mutex_);
    if (!catalogue_)
        catalogue_ = std::make_shared<const DemoCatalogue>(anchorMs_);
    return catalogue_;
}

qint64 DemoServices::anchorMs() const
{
    QMutexLocker lock(&mutex_);
    return anchorMs_;
}

}  // namespace catalogue::demo
