#pragma once
#include <QHostAddress>
#include <QString>

// A socket end's address as text; an IPv4 address reads as IPv4 also on a
// dual-stack socket, so both servers name one peer the same way.
QString nkAddressText(const QHostAddress &address);
