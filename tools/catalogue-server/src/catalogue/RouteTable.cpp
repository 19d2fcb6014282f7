/*
 * Holds owned routes in the order they were added and returns the first answer given; a later
 * route never sees a request that an earlier one answers.
 */
#include "catalogue/RouteTable.h"

namespace catalogue {

void RouteTable::add(std::unique_ptr<Route> route)
{
    // A null route is ignored rather than stored, so answer never dereferences null.
    if (route)
        routes_.push_back(std::move(route));
}

void RouteTable::add(QByteArray method, const QString& pathPattern, PathRoute::Handler handler)
{
    add(std::make_unique<PathRoute>(std::move(method), pathPattern, std::move(handler)));
}

void RouteTable::clear()
{
    routes_.clear();
}

std::optional<Answer> RouteTable::answer(const LoggedRequest& request) const
{
    for (const auto& route : routes_) {
        if (auto answer = route->answer(request))
            return answer;
    }
    return std::nullopt;
}

}  // namespace catalogue
