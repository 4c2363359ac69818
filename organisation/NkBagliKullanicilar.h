#pragma once

class NkGatewayServer;
class TNkAdConnection;

// The number of connected users: the larger of the gateway's client count and
// the number of the company database's connections other than this one.
int nkBagliKullaniciSayisi(const NkGatewayServer &sunucu, TNkAdConnection *sirketDB);
