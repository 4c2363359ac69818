// Keys of the suite's general component.
#include "core/genel/NkPelmarGenelCmp.h"

#include "core/db/NkAdConnection.h"
#include "core/sql/NkKeySql.h"

QString TNkPelmarGenelCmp::NewKoduMSSQLText(TNkAdConnection *connection, qint64 step, const QString &generatorName)
{
    // Opened first because the engine version is read from the server, and that version together
    // with UrunSurumu decides the key SQL.
    if (!connection->Connected())
        connection->Open();
    return nkSuiteMSSQLKeySql(GetMSSQLEngineVersion(connection), UrunSurumu, generatorName, step);
}
