// Branches of the current company, and accountants.
#include "core/datamodule/D_Genel.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"

using namespace Qt::StringLiterals;

// Hooks the dataset events so that a branch or accountant row is checked, given its key and
// committed by its own save, and a delete asks for confirmation first. A branch save runs through
// subeBeforePost, which also refuses a code already used in the company. SubeKilitliyken holds the
// branch row locked while a callback carries a code change into other databases.
void TD_Genel::wireSube()
{
    Sube_Ds->AfterInsert = [this](NkDataSet &ds) {
        ds.FieldByName(u"YNOKC_KULLAN"_s).SetValue(Sirket_Ds->FieldByName(u"YNOKC_KULLAN"_s).Value());
    };
    Sube_Ds->BeforePost = [this](NkDataSet &) { subeBeforePost(); };
    auto kodDuzenlenebilir = [this](NkDataSet &ds) {
        if (SubeForm)
            SubeForm->SetSubeKoduEnabled(ds.State() == NkDataSetState::Insert || ds.IsEmpty());
    };
    // The code box is set again here because a save need not scroll, and its state would otherwise
    // wait for the next row change.
    Sube_Ds->AfterPost = [this, kodDuzenlenebilir](NkDataSet &ds) {
        commit({Sube_Ds});
        kodDuzenlenebilir(ds);
    };
    Sube_Ds->AfterDelete = [this](NkDataSet &) { silmeyiKaydet(Sube_Ds); };
    Sube_Ds->AfterScroll = kodDuzenlenebilir;
    Sube_Ds->BeforeDelete = [this](NkDataSet &ds) {
        silmeOnayi();
        // the ERP databases of the company's years forget the branch code
        if (SubeForm)
            SubeKilitliyken([this, kod = ds.FieldByName(u"SUBE_KODU"_s).AsString()] {
                return SubeForm->SubeKoduDegistir(kod, QString(), false);
            });
    };
}

void TD_Genel::subeBeforePost()
{
    const QString kod = Sube_Ds->FieldByName(u"SUBE_KODU"_s).AsString();
    zorunlu(kod.trimmed().isEmpty(), u"Şube Kodu"_s, SubeForm ? SubeForm->EditSUBEKODU() : nullptr);
    zorunlu(Sube_Ds->FieldByName(u"SUBE_ADI"_s).AsString().trimmed().isEmpty(), u"Şube Adı"_s,
            SubeForm ? SubeForm->DBEdit1() : nullptr);
    SubeKoduKontrol(kod, SubeForm ? SubeForm->EditSUBEKODU() : nullptr);
    anahtarVer(Sube_Ds, u"BLKODU"_s, u"SUBE_GEN"_s);
    // Written on every save, not only on insert, so a branch belongs to the company current at
    // that moment.
    Sube_Ds->FieldByName(u"BLSRKODU"_s).SetAsLargeInt(sirketBlKodu());
}

void TD_Genel::SubeKoduKontrol(const QString &kod, QObject *edit)
{
    // The row's own key is left out so that saving it unchanged is no duplicate: company 3, row
    // 12, code A1 counts rows with BLSRKODU=3, SUBE_KODU='A1' and BLKODU<>12. The three values go
    // in with one arg call, so a "%1" typed in a code is not replaced.
    const QString sayim = u"SELECT COUNT(*) FROM SUBE WHERE BLSRKODU=%1 AND SUBE_KODU=%2 AND BLKODU<>%3"_s.arg(
        QString::number(sirketBlKodu()), nkSqlQuoted(kod),
        QString::number(Sube_Ds->Active() ? Sube_Ds->FieldByName(u"BLKODU"_s).AsLargeInt() : 0));
    NkGenelCmp()->MesajBilgiExitB(NkGenelCmp()->SQLCalistir1(Sirket_DB, sayim, 0, true).toLongLong() > 0,
                                  DilCevir(u"Bu şube kodu daha önce kaydedilmiş."_s) + u"\r\n"_s, edit);
}

// On true the transaction stays open with the row still locked, and the caller's later commit ends
// it. On false or an exception it is rolled back here.
bool TD_Genel::SubeKilitliyken(const std::function<bool()> &yillarda)
{
    if (!Sirket_DB->Connected())
        Sirket_DB->Open();
    if (!Sirket_DB->InTransaction())
        Sirket_DB->StartTransaction();
    // every save commits at once, so the transaction holds nothing but the lock
    const auto birak = [this] { Sirket_DB->RollbackAfterFailure(); };
    try {
        TNkAdQuery kilit;
        kilit.SetConnection(Sirket_DB);
        // Setting the code to itself changes no data but takes the row's write lock until the
        // transaction ends.
        kilit.SetSQL(u"UPDATE SUBE SET SUBE_KODU=SUBE_KODU WHERE BLKODU=:BLKODU"_s);
        kilit.ParamByName(u"BLKODU"_s).SetValue(Sube_Ds->FieldByName(u"BLKODU"_s).AsLargeInt());
        kilit.ExecSQL();
        // No row updated means no lock was taken, so the callback must not run; the throw goes
        // through the catch below and rolls back.
        if (kilit.RowsAffected() == 0)
            throw NkDbError(TNkAdQuery::NoRowMessage(kilit.SQL()), kilit.SQL());
        if (yillarda())
            return true;
    } catch (...) {
        birak();
        throw;
    }
    birak();
    return false;
}

void TD_Genel::wireMuhasebeci()
{
    Muhasebeci_Ds->BeforePost = [this](NkDataSet &ds) {
        zorunlu(ds.FieldByName(u"ADI_SOYADI"_s).AsString().trimmed().isEmpty(), u"Adı Soyadı"_s, nullptr);
        anahtarVer(&ds, u"BLKODU"_s, u"MUHASEBECI_GEN"_s);
    };
    Muhasebeci_Ds->BeforeDelete = [this](NkDataSet &) { silmeOnayi(); };
    Muhasebeci_Ds->AfterPost = [this](NkDataSet &) { commit({Muhasebeci_Ds}); };
    Muhasebeci_Ds->AfterDelete = [this](NkDataSet &) { silmeyiKaydet(Muhasebeci_Ds); };
}
