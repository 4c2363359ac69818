#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The tables whose central changes a branch may pull, as the offline settings
// offer them: a code is the database's prefix ("OM_" ERP, "GM_" general
// ledger, "D1_" file database) and the table's name.
struct NkOfflineOtomatikTablo
{
    QString baslik;
    QString kod;
};

const QList<NkOfflineOtomatikTablo> &nkOfflineOtomatikTablolar();

// The codes a receive works through for the setting's "|" list: each offered
// code in the list (any case) in its own spelling, followed by the tables that
// go with it. Anything else is not pulled and lands in `atlananlar`: a code
// names a table the receive writes into.
QStringList nkOfflineOtomatikKodlar(const QString &tablolar, QStringList &atlananlar);
