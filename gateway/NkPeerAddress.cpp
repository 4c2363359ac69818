/*
 * Renders a socket address as text, trying its IPv4 form first.
 */
#include "gateway/NkPeerAddress.h"

QString nkAddressText(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4).toString() : address.toString();
}
