#include "network/NetworkActivityIndicatorHandler.h"

#include "platform/core/MainLoop.h"

NetworkActivityIndicatorHandler& NetworkActivityIndicatorHandler::defaultIndicator()
{
    // Never destroyed: completions may still arrive while static objects are torn down.
    static NetworkActivityIndicatorHandler* const handler = new NetworkActivityIndicatorHandler();
    return *handler;
}

void NetworkActivityIndicatorHandler::addActivity()
{
    std::lock_guard guard(lock_);
    setNumberOfActivities(numberOfActivities() + 1);
    showIndicatorLocked(true);
}

void NetworkActivityIndicatorHandler::removeActivity()
{
    std::lock_guard guard(lock_);
    if (numberOfActivities() > 0)
        setNumberOfActivities(numberOfActivities() - 1);
    showIndicatorLocked(numberOfActivities() > 0);
}

void NetworkActivityIndicatorHandler::showIndicatorLocked(bool visible)
{
    if (platform::MainLoop::isMainThread()) {
        indicatorVisible_.store(visible);
        return;
    }
    // Off the main thread the change is posted. Posted changes and direct ones may then arrive
    // out of order, so the posted work sets the indicator from the count as it stands when it
    // runs: the indicator always ends up matching the latest count.
    platform::MainLoop::post([this] {
        std::lock_guard guard(lock_);
        indicatorVisible_.store(numberOfActivities() > 0);
    });
}
