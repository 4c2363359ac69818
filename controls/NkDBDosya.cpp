/*
 * Keeps files in the DOSYA table of a separate database, filed under the BAGKODU of their owner.
 * Open supplies the connection settings and the general component, which the reading and storing
 * methods need. DosyaEkle and DosyaDegistir share sakla, which checks the size, crops if asked,
 * and writes within a transaction. Failed deletions, alone or as part of a replacement, end in
 * silinemedi.
 */
#include "controls/NkDBDosya.h"

#include "controls/NkImageCrop.h"
#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

using namespace Qt::StringLiterals;

TNkDBResDosya::TNkDBResDosya(QObject *owner)
    : QObject(owner), m_connection(std::make_unique<TNkAdConnection>()), m_kayitQuery(std::make_unique<TNkAdQuery>())
{
    m_kayitQuery->setObjectName(u"KayitQuery"_s);
    m_kayitQuery->SetConnection(m_connection.get());
    m_kayitQuery->SetSQL(u"SELECT * FROM DOSYA WHERE  BAGKODU=:P1"_s);
    // Runs before each post, so BLKODU is handled here and not by the code that stores the file.
    // genel() is called only then, which lets the object be built before Open.
    m_kayitQuery->BeforePost = [this](NkDataSet &dataSet) {
        genel().NewKoduField(m_connection.get(), &dataSet.FieldByName(u"BLKODU"_s), u"DOSYA_GEN"_s);
    };
}

TNkDBResDosya::~TNkDBResDosya()
{
    // The query holds a plain pointer to the connection, so it goes before the connection is
    // closed.
    m_kayitQuery.reset();
    m_connection->Close();
}

TNkGenelCmp &TNkDBResDosya::genel() const
{
    // Turns a use before Open into an NkError instead of a null dereference.
    if (!m_genel)
        throw NkError(u"TNkDBResDosya: not opened"_s);
    return *m_genel;
}

void TNkDBResDosya::Open(TNkAdConnection *sablon, TNkGenelCmp *genel, bool baglan, const QString &veritabani)
{
    // The component must not be null, since it makes the connection below. The error handler holds
    // it by QPointer because the connection may outlast it.
    m_genel = genel;
    // a lost file database ends the program like a lost company database
    m_connection->OnError = [owner = QPointer<TNkGenelCmp>(genel)](TNkAdConnection *connection,
                                                                   const QString &message) {
        if (owner)
            owner->ConnectionLost(connection, message);
    };
    m_kayitQuery->Close();
    genel->ConnectDatabase(sablon, m_connection.get(), baglan, veritabani);
}

void TNkDBResDosya::Close()
{
    m_kayitQuery->Close();
    m_connection->Close();
}

void TNkDBResDosya::ReOpen()
{
    Close();
    m_connection->Open();
    // Leaves a transaction running; sakla and DosyaSil then join it and do not start their own.
    m_connection->StartTransaction();
}

bool TNkDBResDosya::Active() const
{
    return m_connection->Connected();
}

bool TNkDBResDosya::ResimOku(const QString &bagKodu, QObject *image)
{
    auto *label = qobject_cast<QLabel *>(image);
    genel().DataSetAcInt(m_kayitQuery.get(), {bagKodu});
    // Exactly one record is wanted: none or several clear the label and return false.
    if (m_kayitQuery->RecordCount() != 1) {
        if (label)
            label->setPixmap(QPixmap());
        return false;
    }
    const NkStoredFile stored = TNkGenelCmp::GDBFileLoad(m_kayitQuery->FieldByName(u"DOSYAADI"_s).AsString(),
                                                         m_kayitQuery->FieldByName(u"FILEDATA"_s));
    // An image object that is not a QLabel is ignored, and the result still tells whether a single
    // record was found.
    if (label)
        label->setPixmap(QPixmap::fromImage(TNkGenelCmp::GraphicFromStream(stored.bytes)));
    return true;
}

bool TNkDBResDosya::withinSizeLimit(const QString &dosyaAdi) const
{
    const qint64 limitKB = nkSetting(NkSettingKeys::FileStoreMaxKB).toLongLong();
    // A setting of zero, below zero or not a number means no limit. With 500, a file of 512000
    // bytes passes and one byte more is refused.
    if (limitKB <= 0 || QFileInfo(dosyaAdi).size() <= limitKB * 1024)
        return true;
    // The number goes in after the translation, because the translated sentence is looked up with
    // its %d.
    genel().MesajBilgi(genel()._(u"Maksimum %d KB boyutunda dosya ekleyebilirsiniz."_s)
                           .replace(u"%d"_s, QString::number(limitKB)),
                       1);
    return false;
}

bool TNkDBResDosya::DosyaEkle(const QString &dosyaAdi, const QString &bagKodu)
{
    return sakla(dosyaAdi, bagKodu, false);
}

// The owner's old files go in the transaction that stores the new one, so a
// failure leaves them as they were.
bool TNkDBResDosya::sakla(const QString &dosyaAdi, const QString &bagKodu, bool eskileriSil)
{
    TNkGenelCmp &g = genel();
    if (!withinSizeLimit(dosyaAdi))
        return false;
    // The crop's temporary copy lives as long as the crop component: until the file is stored.
    TNkImageCrop crop;
    QString saklanacak = dosyaAdi;
    if (DoCropImage) {
        crop.TempFolder = g.TempDizini();
        crop.OnShowWindow = OnCropWindow;
        saklanacak = crop.Execute(dosyaAdi);
    }
    // In a transaction that is already open, the commit or rollback below covers its earlier work
    // too.
    if (!m_connection->InTransaction())
        m_connection->StartTransaction();
    if (eskileriSil) {
        try {
            sil(bagKodu);
        } catch (const NkError &error) {
            // Only an NkError is reported here with a message; other exceptions pass on to the
            // caller.
            return silinemedi(error, bagKodu);
        }
    }
    bool saklandi = false;
    try {
        // The FILEDATA field below is taken from an open query. sil closes it, so a replacement
        // always opens it again here.
        if (!m_kayitQuery->Active())
            g.DataSetAcInt(m_kayitQuery.get(), {u"NULLVALUE"_s});
        saklandi = TNkGenelCmp::GDBAddEditFile(saklanacak, bagKodu, 0, true, 0, true,
                                               m_kayitQuery->FieldByName(u"FILEDATA"_s));
    } catch (...) {
        // Drops the unfinished record before the rollback; the error then goes on to the caller.
        m_kayitQuery->Cancel();
        g.TrsRollBack(m_connection.get());
        throw;
    }
    if (!saklandi) {
        // The rollback also brings back the old files that a replacement has just deleted.
        g.TrsRollBack(m_connection.get());
        return false;
    }
    g.TrsCommit(m_connection.get());
    return true;
}

// Deletes all files of the owner and does not fail if there are none. The transaction is left to
// the caller: sakla commits only after the new file is stored, DosyaSil right away.
void TNkDBResDosya::sil(const QString &bagKodu)
{
    m_kayitQuery->Close();
    TNkAdQuery silme;
    silme.SetConnection(m_connection.get());
    silme.SetSQL(u"DELETE FROM DOSYA WHERE BAGKODU=:P1"_s);
    silme.ParamByName(u"P1"_s).SetAsString(bagKodu);
    silme.ExecSQL();
}

bool TNkDBResDosya::silinemedi(const NkError &error, const QString &bagKodu)
{
    TNkGenelCmp &g = genel();
    // Undone first, so no transaction stays open while the message waits for the user.
    g.TrsRollBack(m_connection.get());
    // Both values go into one arg call, so a "%2" inside the key is not taken for a placeholder.
    HataLogYaz(u"DOSYA silinemedi (%1): %2"_s.arg(bagKodu, error.message()));
    g.MesajBilgi(g._(u"Dosya silinemedi : "_s) + error.message(), 1);
    return false;
}

bool TNkDBResDosya::DosyaSil(const QString &bagKodu)
{
    try {
        if (!m_connection->InTransaction())
            m_connection->StartTransaction();
        sil(bagKodu);
        genel().TrsCommit(m_connection.get());
    } catch (const NkError &error) {
        return silinemedi(error, bagKodu);
    }
    return true;
}

bool TNkDBResDosya::DosyaDegistir(const QString &dosyaAdi, const QString &bagKodu)
{
    return sakla(dosyaAdi, bagKodu, true);
}

int TNkDBResDosya::GetRecordCount(const QString &bagKodu)
{
    // A query of its own leaves the records open in m_kayitQuery untouched.
    TNkAdQuery sayac;
    sayac.SetConnection(m_connection.get());
    sayac.SetSQL(u"SELECT COUNT(*) FROM DOSYA WHERE BAGKODU=:P1"_s);
    sayac.ParamByName(u"P1"_s).SetAsString(bagKodu);
    sayac.Open();
    // COUNT gives one row even for an unknown owner, so field 0 can be read without a check and is
    // then 0.
    return sayac.Fields(0)->AsInteger();
}
