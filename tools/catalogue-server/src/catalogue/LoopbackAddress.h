#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

namespace catalogue {

// The server only ever listens where nothing but this machine can reach it.
bool isLoopback(const QHostAddress& address);
// "localhost", "127.0.0.1" (or any 127.x.y.z) and "::1" give their address; anything else,
// names and other addresses, gives nothing.
std::optional<QHostAddress> loopbackAddress(const QString& host);

}  // namespace catalogue
