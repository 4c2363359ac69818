#pragma once
#include "core/files/InstalledModules.h"

#include <QList>
#include <QString>
#include <functional>

class NkSirketDevir;

// One piece of a module's carry-forward: reads the new year's copy through
// the rollover and appends its statements to the statement file.
using NkDevirOkuyucu = std::function<void(NkSirketDevir &)>;

// A module step of the rollover: the module database it works on, whether its
// program is installed, and the carry-forward readers the module's own code
// registers, in the order they run. `Sonrasi` runs directly on the new year's
// database after the replay has been committed.
struct NkDevirModulu
{
    QString Kod; // OM, GM, IM, IK, D2
    std::function<bool(const NkInstalledModules &)> Kurulu;
    QList<NkDevirOkuyucu> Okuyucular;
    QList<NkDevirOkuyucu> Sonrasi;
};

// The module steps in the order the rollover runs them: ERP, general ledger,
// business ledger, human resources, documents, with the carry-forward readers
// of each module.
QList<NkDevirModulu> &nkDevirModulleri();

// A fresh table with the steps and no readers.
QList<NkDevirModulu> nkBosDevirModulleri();
