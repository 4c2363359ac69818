// The company and file databases' own structure, brought up to date each
// time the log-in connects, with the rights migration of the company database.
#include "shell/K_PasswordU.h"
#include "ui_K_PasswordU.h"

#include "controls/NkDBDosya.h"
#include "core/ErrorLog.h"
#include "core/NkBackgroundWork.h"
#include "core/db/NkBackgroundConnections.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "dblife/LoginUpdate.h"
#include "dblife/SchemaDescription.h"
#include "dblife/StructureHolders.h"
#include "shell/AnaFormU.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

void TK_PasswordF::SirketVeDosyaDBGuncelle()
{
    const bool dosyaDa = !ui->CheckOL->isChecked();
    gostergeyiGoster(m_genel._(u"Veritabanı güncelleniyor."_s), dosyaDa ? 2 : 1);
    const auto gizle = qScopeGuard([this] { gostergeyiGizle(); });
    VeritabaniGuncelle(*m_data.Sirket_DB, SirketStr(m_genel.DatabaseType), u"sirketdb"_s, 0);
    if (!dosyaDa)
        return;
    TNkDBResDosya &dosyaDeposu = *m_anaForm.NkDBResDosya1;
    if (!dosyaDeposu.Connection()->Connected())
        dosyaDeposu.Connection()->Open();
    VeritabaniGuncelle(*dosyaDeposu.Connection(), StrDosya(m_genel.DatabaseType), u"dosyadb"_s, 1);
}

void TK_PasswordF::VeritabaniGuncelle(TNkAdConnection &connection, const NkScriptHolder &holder, const QString &part,
                                      int sira)
{
    const QString veritabani = connection.Params().Value(u"Database"_s);
    gostergede(veritabani, sira);
    std::function<void(qint64, qint64)> yetkiler;
    if (part == u"sirketdb") {
        // before the item's version is written: a log-in killed in between
        // migrates again, which only adds the codes still missing
        yetkiler = [this, rights = SirketYetki()](qint64 from, qint64 to) {
            for (const NkScriptItem &item : nkRightsItemsPassed(rights, from, to))
                YetkileriGuncelle(item.Strings);
        };
    }
    const auto progress = nkOnThisThread<int, int>(
        [&](int done, int planned) { gostergede(veritabani, sira + double(done) / planned); });
    NkLoginUpdateResult result;
    const auto update = [&] {
        result = nkLoginDatabaseUpdate(m_genel, connection, holder, part, yetkiler, {}, progress);
    };
    // off the window's thread, which paints the gauge meanwhile; on SQL Server
    // the company connection connects the master connection, which stays here,
    // and a connection holding a transaction (a log-in after a log-out) stays
    // with what it holds
    if (sqlServer() || connection.InTransaction())
        update();
    else
        nkRunWithConnectionsInBackground({&connection}, update);
    if (result.failures == 0)
        return;
    const QString mesaj = m_genel._(u"Veritabanı güncellemesinde %1 komut çalıştırılamadı: %2"_s)
                              .arg(result.failures)
                              .arg(result.logPath);
    HataLogYaz(mesaj);
    m_anaForm.LogEkle(mesaj, true);
}

void TK_PasswordF::YetkileriGuncelle(const QStringList &lines)
{
    // Every user's rows; the rights editor may have left the dataset on one user.
    m_genel.SQLCalistir2(m_data.PersonelYetki_Ds, u"select * from PERSONEL_YETKI"_s);
    nkMigrateRights(*m_data.PersonelYetki_Ds, lines);
}
