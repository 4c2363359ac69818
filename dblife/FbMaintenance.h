#pragma once
#include "dblife/ServiceRun.h"

#include <QString>
#include <QStringList>

class NkYedekGozlemci;

// The backup file of a maintained database: its extension changed to ".FBK"
// for ".fdb" (any case), to ".GBK" otherwise.
QString nkBakimYedekDosyasi(const QString &veritabani);

// Rebuilds Firebird database files by a backup and a restore: the backup
// goes beside the file, the restore into the file's name followed by "2",
// which is renamed over the file in one step once it is complete. A file
// the server has attached is left as it is.
class NkFbBakim
{
public:
    NkFbBakim(NkServisGirisi giris, NkYedekGozlemci &gozlemci);

    // Adds the path, the backup step and the restore step to the log, each
    // ending in "OK..." or the error's message; false when it failed.
    bool DosyaBakimi(const QString &veritabani, QStringList &log);

private:
    NkServisGirisi m_giris;
    NkYedekGozlemci &m_gozlemci;
};
