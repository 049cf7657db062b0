#pragma once
// The network a link comes from, for limits that are fair under a flood: an IPv4 /24 or an
// IPv6 /64 (an IPv4 address mapped into IPv6 counts as IPv4). Shared by the server and the
// relay; header-only, as both link Qt Network themselves.

#include <QByteArray>
#include <QHostAddress>

namespace sorvik {

inline QByteArray NetworkOf(const QHostAddress& address) {
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    if (v4) return QByteArray::number(ip >> 8);
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    return QByteArray(reinterpret_cast<const char*>(v6.c), 8);
}

}  // namespace sorvik
