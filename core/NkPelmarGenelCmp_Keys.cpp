// Keys of the suite's general component.
#include "core/NkPelmarGenelCmp.h"

#include "core/NkKeySql.h"
#include "core/db/NkAdConnection.h"

QString TNkPelmarGenelCmp::NewKoduMSSQLText(NkAdConnection *connection, qint64 step, const QString &generatorName)
{
    // The connection is opened before the engine version is looked up through it, and is not
    // closed again here.
    if (!connection->Connected())
        connection->Open();
    return nkSuiteMSSQLKeySql(GetMSSQLEngineVersion(connection), UrunSurumu, generatorName, step);
}
