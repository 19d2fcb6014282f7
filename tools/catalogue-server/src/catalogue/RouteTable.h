#pragma once

#include "catalogue/Route.h"

#include <memory>
#include <optional>
#include <vector>

namespace catalogue {

// The server's built-in routes, asked in the order they were added; the first that answers wins.
class RouteTable {
public:
    void add(std::unique_ptr<Route> route);
    void add(QByteArray method, const QString& pathPattern, PathRoute::Handler handler);
    void clear();
    std::size_t size() const { return routes_.size(); }

    std::optional<Answer> answer(const LoggedRequest& request) const;

private:
    std::vector<std::unique_ptr<Route>> routes_;
};

}  // namespace catalogue
