#pragma once

#include <gtest/gtest.h>

#include "catalogue/CatalogueServer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QUrl>

#include <functional>

// What a client saw of one exchange with the server.
struct HttpResult {
    bool finished = false;  // false: no answer within the time allowed
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;  // without regard to case
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

// A loopback catalogue server listening for the length of one test, in the test's thread. Its
// demo services follow platform::MainLoop::now(): a TestLoop's virtual clock when one exists.
// Whatever talks to it (the app's HTTP client, or fetch() below) gets its answers while the
// test runs the event loop: TestLoop::runUntil, waitFor() or fetch().
class CatalogueServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // `path` (with an optional "?query") on the server: url("/v1/channels").
    QUrl url(const QString& path) const { return server.url(path); }

    // Sends one request and runs the event loop until its answer arrives or
    // `realTimeoutSeconds` pass.
    HttpResult fetch(const QByteArray& method, const QString& path, const QByteArray& body = {},
                     const QList<QPair<QByteArray, QByteArray>>& headers = {}, double realTimeoutSeconds = 5.0);
    HttpResult get(const QString& path) { return fetch("GET", path); }

    // Runs the event loop until `done` holds or `realTimeoutSeconds` pass; returns whether it held.
    static bool waitFor(const std::function<bool()>& done, double realTimeoutSeconds = 5.0);

    catalogue::CatalogueServer server;
    QNetworkAccessManager network;
};
