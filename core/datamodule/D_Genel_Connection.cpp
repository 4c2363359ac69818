// The company connection's events: the master connection and AYAR after
// connecting, lost connections, and the terminal rows written before closing.
#include "core/datamodule/D_Genel.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/CommonRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "core/sql/TSQLHelper.h"

#include <QCoreApplication>
#include <QSet>

using namespace Qt::StringLiterals;

void TD_Genel::wireConnection()
{
    Sirket_DB->AfterConnect = [this](TNkAdConnection &connection) {
        TNkGenelCmp::ConnectDatabase(&connection, MSSQL_MAS, false, u"master"_s);
        if (!AnaForm || !AnaForm->LoginFormOpen())
            Ayar_Ds->Open();
    };
    // a lost connection ends the program; other errors take their course
    Sirket_DB->OnError = [](TNkAdConnection *connection, const QString &message) {
        if (TNkGenelCmp *genel = NkGenelCmp())
            genel->ConnectionLost(connection, message);
    };
    Sirket_DB->BeforeDisconnect = [this](TNkAdConnection &) { clientsAktar(); };
}

void TD_Genel::SirketDBBaglan()
{
    if (Sirket_DB->Connected() || QCoreApplication::arguments().size() > 1)
        return;
    Sirket_DB->Open();
    if (!OfflineMod() && ResimDeposu)
        ResimDeposu->ReOpen();
    Sirket_Ds->Open();
    Personel_Ds->Open();
    ClientAccess_Ds->Open();
}

// The gateway caches a row per new terminal and program; the ones not yet in
// CLIENTS are inserted now. A connection of its own sees the rows the service
// program may have written meanwhile. A failure is logged and never stops the
// disconnect.
void TD_Genel::clientsAktar()
{
    if (!ClientAccess_Ds->Active())
        return;
    try {
        TNkGenelCmp *genel = NkGenelCmp();
        TNkAdConnection baglanti;
        genel->ConnectDatabase(Sirket_DB, &baglanti, true, Sirket_DB->Params().Value(u"Database"_s));
        TSQLHelper helper;
        helper.GenelCmp = genel;
        QStringList inserts;
        QSet<QPair<QString, QString>> eklenen;
        for (ClientAccess_Ds->First(); !ClientAccess_Ds->Eof(); ClientAccess_Ds->Next()) {
            const QString clientId = ClientAccess_Ds->FieldByName(u"CLIENTID"_s).AsString();
            const QString program = ClientAccess_Ds->FieldByName(u"PROGRAM"_s).AsString();
            if (eklenen.contains({clientId, program}))
                continue;
            const QString sayim = u"SELECT COUNT(*) FROM CLIENTS "_s
                + u"WHERE CLIENTID=%1 AND PROGRAM=%2"_s.arg(nkSqlQuoted(clientId), nkSqlQuoted(program));
            if (genel->SQLCalistir1(&baglanti, sayim, 0, true).toLongLong() >= 1)
                continue;
            helper.AddField(NkDataType::String, u"BLCLIENTKODU"_s, false, u"GEN_ID(CLIENTS_GEN, 1)"_s);
            helper.AddField(NkDataType::String, u"CLIENTID"_s, true, clientId);
            helper.AddField(NkDataType::String, u"PROGRAM"_s, true, program);
            inserts << helper.GetInsertSQL(u"CLIENTS"_s, true);
            eklenen.insert({clientId, program});
        }
        if (!inserts.isEmpty())
            genel->SQLCalistirScr(&baglanti, {&inserts}, true, u";"_s, false);
    } catch (const NkError &error) {
        HataLogYaz(u"CLIENTS : "_s + error.message());
    } catch (const std::exception &error) {
        HataLogYaz(u"CLIENTS : "_s + QString::fromUtf8(error.what()));
    }
    ClientAccess_Ds->Close();
}
