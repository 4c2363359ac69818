// Working years: their folder, keys and, for a new year, its module databases.
#include "core/datamodule/D_Genel.h"
#include "core/genel/GenelRoutines.h"

#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/DatabaseFolder.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/RunLocks.h"
#include "core/sql/NkScalarQuery.h"

using namespace Qt::StringLiterals;

void TD_Genel::wireYil()
{
    Yil_Ds->OnCalcFields = [this](NkDataSet &ds) {
        if (!Sirket_Ds->Active() || Sirket_Ds->IsEmpty())
            return;
        // a code that names no folder leaves the path empty; saving it is refused elsewhere
        try {
            QString yol = nkCurrentLayout().SirketDizini(NkCompanyYear::fromDataSets(*Sirket_Ds, ds));
            yol.chop(1);
            ds.FieldByName(u"YOL"_s).SetAsString(yol);
        } catch (const NkError &) {
        }
    };
    Yil_Ds->BeforePost = [this](NkDataSet &ds) {
        anahtarVer(&ds, u"BLKODU"_s, u"SIRKET_YIL_GEN"_s);
        if (ds.FieldByName(u"BLMASKODU"_s).IsNull())
            ds.FieldByName(u"BLMASKODU"_s).SetAsLargeInt(sirketBlKodu());
    };
    Yil_Ds->AfterPost = [this](NkDataSet &) { yilAfterPost(); };
}

// The year is saved first, under its company's lock: databases of a year that
// could not be saved would be left behind, while a saved year whose databases
// are missing gets them from the check at the next login.
void TD_Genel::yilAfterPost()
{
    const bool yeniYil = Yil_Ds->Tag == 1;
    Yil_Ds->Tag = 0;
    const QString yol = Yil_Ds->FieldByName(u"YOL"_s).AsString();
    std::unique_ptr<platform::FolderLock> sirketKilidi;
    try {
        if (yol.isEmpty())
            throw NkError(DilCevir(u"Şirketin veri klasörü belirlenemedi; şirket kodu bir klasör adı olamaz : "_s)
                          + Sirket_Ds->FieldByName(u"SIRKETKODU"_s).AsString());
        // a removal of the company from another program waits for the saving, the making and the update; one
        // that went before leaves no company to save a year for
        nkEnsureDatabaseFolder(yol + u'/');
        sirketKilidi = nkCompanyLock(yol, platform::FolderLock::Kind::Shared, DilCevir(u"Çalışma Yılı Oluştur"_s));
        if (nkReadScalar(Sirket_DB, u"SELECT COUNT(*) FROM SIRKET WHERE BLKODU=%1"_s.arg(sirketBlKodu())).toInt()
            == 0)
            throw NkError(DilCevir(u"Şirket kaydı bulunamadı; başka bir programda silinmiş olabilir : "_s)
                          + Sirket_Ds->FieldByName(u"SIRKETKODU"_s).AsString());
        commit({Yil_Ds});
    } catch (...) {
        // left in the change log, the year would go through with the next save of any other row
        Yil_Ds->CancelUpdates();
        throw;
    }

    const bool yapiKendisinde = yilYapisiBaskaIste();
    YeniVeritabanlari yapilan{};
    {
        NkBusyScope busy(!yapiKendisinde, yapimMetni());
        nkEnsureDatabaseFolder(yol + u'/' + Yil_Ds->FieldByName(u"CALISMA_YILI"_s).AsString() + u'/');
        // made aside as the log-in makes them, so a run killed on the way leaves no half-made database in
        // place; where no update follows here (the upgrade and the engine transfer bring the structure
        // themselves and journal what is made) at their places
        if (yeniYil)
            yapilan = yilVeritabanlariniTamamla(!AnaForm || yapiKendisinde);
    }
    if (!yapilan.parcalar.isEmpty())
        yeniVeritabanlariniGuncelle({yapilan});
}

// The upgrade and the engine transfer bring the structure of their years themselves.
bool TD_Genel::yilYapisiBaskaIste() const
{
    return AnaForm && (AnaForm->UpgradeFormOpen() || AnaForm->TransferFormOpen());
}
