/*
 * A PathRoute answers only when both the method and the whole decoded path match; anchoring makes
 * "/v1/x" not match "/v1/xy".
 */
#include "catalogue/Route.h"

namespace catalogue {

PathRoute::PathRoute(QByteArray method, const QString& pathPattern, Handler handler)
    : method_(std::move(method))
    , pattern_(QRegularExpression::anchoredPattern(pathPattern))
    , handler_(std::move(handler))
{
    Q_ASSERT_X(pattern_.isValid(), "PathRoute", qPrintable(pattern_.errorString()));
}

std::optional<Answer> PathRoute::answer(const LoggedRequest& request)
{
    // Compared exactly, so a route for "GET" ignores a request whose method is "get".
    if (request.method != method_)
        return std::nullopt;
    const QRegularExpressionMatch match = pattern_.match(request.path);
    if (!match.hasMatch())
        return std::nullopt;
    QStringList captures = match.capturedTexts();
    // Group 0 is the whole path. For the pattern "/v1/(\\w+)/(\\d+)" and the path "/v1/tv/7", the
    // handler gets {"tv", "7"}.
    captures.removeFirst();
    return handler_(request, captures);
}

}  // namespace catalogue
