#pragma once

class NkGatewayServer;
class TNkAdConnection;

// Registers this folder's forms with the form opener; the active-users list
// reads the gateway's connections and the company database's other ones, and
// gives the connected-users count and warning to whoever asks for them.
// The rights editor's searches are this folder's search dialogs.
void nkOrganizasyonFormlariniKaydet(NkGatewayServer &sunucu, TNkAdConnection *sirketDB);
