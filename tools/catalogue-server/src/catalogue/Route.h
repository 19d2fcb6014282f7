#pragma once

#include "catalogue/Answer.h"
#include "catalogue/LoggedRequest.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <optional>

namespace catalogue {

// One built-in service of the server. Each family of paths ("/v1/...", "/mediaelement/...",
// "/images") is one Route, or a few, in a file of its own.
class Route {
public:
    virtual ~Route() = default;
    // The answer to `request`, or nothing when the request is not this route's.
    virtual std::optional<Answer> answer(const LoggedRequest& request) = 0;
};

// A route for one method and a path pattern. The pattern is a regular expression matched
// against the whole decoded path; its capture groups are handed to the handler.
class PathRoute : public Route {
public:
    using Handler = std::function<Answer(const LoggedRequest& request, const QStringList& captures)>;

    PathRoute(QByteArray method, const QString& pathPattern, Handler handler);

    std::optional<Answer> answer(const LoggedRequest& request) override;

private:
    QByteArray method_;
    QRegularExpression pattern_;
    Handler handler_;
};

}  // namespace catalogue
