// Datasets that post directly: settings, sub-users and CRM rights.
#include "core/datamodule/D_Genel.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"

using namespace Qt::StringLiterals;

// Attaches the handlers that let these datasets save on their own: a posted or deleted row is
// committed on Sirket_DB at once, with no separate save step.
void TD_Genel::wireAyar()
{
    auto kaydet = [this](NkDataSet &) { NkGenelCmp()->TrsCommit(Sirket_DB); };
    for (TNkAdQuery *ds : {AltPersonel_Ds, CrmYetki_DS, CRMYetki_Q}) {
        ds->AfterPost = kaydet;
        ds->AfterDelete = kaydet;
    }
    AltPersonel_Ds->BeforePost = [this](NkDataSet &ds) { anahtarVer(&ds, u"BLKODU"_s, u"ALTPERSONEL_GEN"_s); };
    CrmYetki_DS->BeforePost = [this](NkDataSet &ds) { anahtarVer(&ds, u"BLKODU"_s, u"CRM_YETKI_GEN"_s); };
    // The four integer rights are mirrored into calculated boolean fields for display. A stored 1
    // becomes true and is shown as X; another value is shown as an empty text.
    CRMYetki_Q->OnCalcFields = [](NkDataSet &ds) {
        for (const char *alan : {"GORME", "EKLEME", "DUZENLEME", "SILME"}) {
            const QString ad = QString::fromLatin1(alan);
            ds.FieldByName(ad + u"_STR"_s).SetAsBoolean(ds.FieldByName(ad).AsInteger() == 1);
        }
    };
    for (const char *alan : {"GORME_STR", "EKLEME_STR", "DUZENLEME_STR", "SILME_STR"})
        CRMYetki_Q->FieldByName(QString::fromLatin1(alan)).OnGetText = [](const NkField &field) {
            return field.AsBoolean() ? u"X"_s : QString();
        };
    // the joined user columns are shown, never written
    for (TNkAdQuery *ds : {AltPersonel_Q, CRMYetki_Q})
        for (const char *alan : {"ADI", "SOYADI", "SICIL_NO"})
            ds->FieldByName(QString::fromLatin1(alan)).ProviderFlags = 0;
    // The query joins CRM_YETKI with PERSONEL, so the one table that takes its changes has to be
    // named.
    CRMYetki_Q->SetUpdateTableName(u"CRM_YETKI"_s);

    Ayar_Ds->AfterInsert = [](NkDataSet &ds) { ds.FieldByName(u"PAROLA_HATIRLAMAYA_IZIN_VER"_s).SetAsInteger(1); };
    // Only null fields are filled: a null MAILSMS_INTERVAL becomes 5, while a 0 entered on purpose
    // stays 0. A row without a key gets BLKODU 1.
    Ayar_Ds->BeforePost = [](NkDataSet &ds) {
        const std::pair<const char *, QVariant> varsayilanlar[] = {
            {"OTOMATIK_MAIL_GONDER", 0}, {"OTOMATIK_SMS_GONDER", 0}, {"MAILSMS_INTERVAL", 5},
            {"MAILGOND_SAYISI", 0},      {"SMM_FATURANO_BASSAYI", 5}, {"SMM_ODEME_KODU", u"022"_s},
            {"BLKODU", 1}};
        for (const auto &[alan, deger] : varsayilanlar) {
            NkField &field = ds.FieldByName(QString::fromLatin1(alan));
            if (field.IsNull())
                field.SetValue(deger);
        }
    };
    // Runs after AYAR is opened and after each post, so the timer follows the stored settings. On
    // a post it comes after the commit.
    auto zamanlayici = [this](NkDataSet &) {
        if (AnaForm)
            AnaForm->TimerMAILAyarla();
    };
    Ayar_Ds->AfterPost = [this, zamanlayici](NkDataSet &ds) {
        NkGenelCmp()->TrsCommit(Sirket_DB);
        zamanlayici(ds);
    };
    Ayar_Ds->AfterOpen = zamanlayici;
}
