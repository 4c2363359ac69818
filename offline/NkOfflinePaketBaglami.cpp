/*
 * Copies a connection's log-in fields into a plain request value and sets the administrator flag
 * when three things hold together: logged in, no personnel key, the administrator's user name.
 */
#include "offline/NkOfflinePaketBaglami.h"

#include "gateway/TTcpSrvClient.h"

NkOfflinePaketIstegi NkOfflinePaketIstegi::FromClient(const TTcpSrvClient &client, const QString &dbUserName)
{
    NkOfflinePaketIstegi istek;
    istek.userName = client.UserName;
    istek.personelKodu = client.PersonelKodu;
    istek.peerAddress = client.PeerAddr();
    istek.dbDosya = client.DBDosya;
    // a successful log-in of the administrator keeps no personnel key
    istek.isAdmin = client.LoggedIn() && client.PersonelKodu.isEmpty() && client.UserName == dbUserName;
    return istek;
}
