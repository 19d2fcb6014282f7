/*
 * Keeps one process-wide publisher that holds an MprisService exactly while the session bus is
 * allowed and remote control is active, and hands the bus's commands to the app's handler. The
 * setters move themselves onto the main thread by posting, then call update, which makes, keeps or
 * drops the service. A failed attempt is remembered, so it is not retried until the bus is allowed
 * again.
 */
#include "platform/media/MprisPublisher.h"

#include "platform/core/MainLoop.h"
#include "platform/media/MprisService.h"

namespace platform::media {

MprisPublisher& MprisPublisher::shared()
{
    // Never destroyed: the bus connection is left to the process's end.
    static MprisPublisher* const publisher = new MprisPublisher();
    return *publisher;
}

void MprisPublisher::setSessionBusAllowed(bool allowed)
{
    if (!MainLoop::isMainThread()) {
        // The change is posted rather than applied here, so the flags and the service are touched
        // only on the main thread; the call returns before the change takes effect.
        MainLoop::post([this, allowed] { setSessionBusAllowed(allowed); });
        return;
    }
    busAllowed_ = allowed;
    // A bus allowed anew is tried anew.
    busFailed_ = false;
    update();
}

void MprisPublisher::setActive(bool active)
{
    if (!MainLoop::isMainThread()) {
        MainLoop::post([this, active] { setActive(active); });
        return;
    }
    active_ = active;
    update();
}

QString MprisPublisher::publishedName() const
{
    return service_ ? service_->name() : QString();
}

void MprisPublisher::deliver(Command command) const
{
    if (handler_)
        handler_(command);
}

void MprisPublisher::setCommandAvailability(AvailabilityQuery query)
{
    availability_ = std::move(query);
    commandAvailabilityChanged();
}

bool MprisPublisher::wouldAct(Command command) const
{
    // With a handler and no query, every command acts; with no handler, none acts, whatever the
    // query says.
    return handler_ && (!availability_ || availability_(command));
}

void MprisPublisher::commandAvailabilityChanged()
{
    if (!MainLoop::isMainThread()) {
        MainLoop::post([this] { commandAvailabilityChanged(); });
        return;
    }
    if (service_)
        service_->commandAvailabilityChanged();
}

void MprisPublisher::update()
{
    const bool publishes = busAllowed_ && active_;
    if (!publishes) {
        service_.reset();
        return;
    }
    // An existing service is kept, so a repeated update while publishing opens no second
    // connection.
    if (service_ || busFailed_)
        return;
    auto service = std::make_shared<MprisService>(*this);
    // A service that took no name is not kept; it is destroyed at the end of this scope, which
    // closes its connection.
    if (service->isPublished())
        service_ = std::move(service);
    else
        busFailed_ = true;
}

} // namespace platform::media
