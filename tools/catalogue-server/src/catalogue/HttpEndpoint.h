#pragma once

#include "catalogue/Answer.h"
#include "catalogue/LoggedRequest.h"

#include <QAbstractHttpServer>

#include <functional>

class QHttpServerRequest;
class QHttpServerResponder;

namespace catalogue {

// The listening side: every request, whatever its path, goes to one handler, whose answer is
// written back at once, or after its delay.
class HttpEndpoint : public QAbstractHttpServer {
public:
    using Handler = std::function<Answer(const LoggedRequest&)>;

    explicit HttpEndpoint(Handler handler, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler handler_;
};

LoggedRequest toLoggedRequest(const QHttpServerRequest& request);
QByteArray methodName(const QHttpServerRequest& request);

}  // namespace catalogue
