#include "catalogue/LoopbackAddress.h"

namespace catalogue {

bool isLoopback(const QHostAddress& address)
{
    if (address.isNull())
        return false;
    // An IPv4-mapped IPv6 address (::ffff:127.0.0.1) counts as its IPv4 address.
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4)
        return (ipv4 >> 24) == 127;
    return address == QHostAddress(QHostAddress::LocalHostIPv6);
}

std::optional<QHostAddress> loopbackAddress(const QString& host)
{
    const QString trimmed = host.trimmed();
    if (trimmed.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    QString literal = trimmed;
    // A bracketed IPv6 literal as written in URLs, "[::1]", becomes "::1" before parsing.
    if (literal.startsWith('[') && literal.endsWith(']'))
        literal = literal.mid(1, literal.size() - 2);
    QHostAddress address;
    if (!address.setAddress(literal) || !isLoopback(address))
        return std::nullopt;
    return address;
}

}  // namespace catalogue
