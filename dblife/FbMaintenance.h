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
// which is renamed over the file in one step once it is complete. The file
// is held shut to every attachment from before its backup until then
// (NkHeldDatabase), so nothing committed meanwhile is lost; a file the server
// has attached is left as it is. What a file's rebuild holds and makes is
// entered in a journal of the run's own in `gunlukKlasoru`, for the undo of a
// killed run.
class NkFbBakim
{
public:
    NkFbBakim(NkServisGirisi giris, NkYedekGozlemci &gozlemci, const QString &gunlukKlasoru);

    // Adds the path, the backup step and the restore step to the log, each
    // ending in "OK..." or the error's message; false when it failed.
    bool DosyaBakimi(const QString &veritabani, QStringList &log);

    // Undoes what killed runs' journals in the folder hold: each database
    // held comes back into use, the files made go. False when there was none.
    static bool YarimKalanlariGeriAl(const NkServisGirisi &giris, const QString &gunlukKlasoru);

private:
    NkServisGirisi m_giris;
    NkYedekGozlemci &m_gozlemci;
    QString m_gunlukYolu;
};
