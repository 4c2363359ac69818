// Deleting a company or a working year: the year folders are moved into the
// backup folder's "Silinenler", the company's rows go in one transaction, and
// a failure on either side puts everything back as it was.
#include "core/datamodule/D_Genel.h"
#include "core/genel/GenelRoutines.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkKeptConnections.h"
#include "core/databases/DatabaseHolders.h"
#include "core/databases/HeldDatabase.h"
#include "core/files/FileRoutines.h"
#include "core/files/RunLocks.h"
#include "core/sql/NkScalarQuery.h"
#include "core/files/DatabaseLayout.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/TreeRemoval.h"
#include "platform/FolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

const QString SilCRLF = u"\r\n"_s;

// A link goes over as the link it is: the year folder is the database
// server's user's to write in, and what a link there names is not the year's.
bool linkKopyala(const QString &kaynak, const QString &hedef)
{
    if (QFileInfo(hedef).isSymLink())
        return true;
    std::error_code hata;
    std::filesystem::copy_symlink(QFile::encodeName(kaynak).toStdString(), QFile::encodeName(hedef).toStdString(),
                                  hata);
    return !hata;
}

// Copies into `hedef` what it lacks of `kaynak`: all of it into a new folder.
bool klasorKopyala(const QString &kaynak, const QString &hedef)
{
    if (!QDir().mkpath(hedef))
        return false;
    const QDir dir(kaynak);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString to = hedef + u'/' + entry.fileName();
        const bool ok = entry.isSymLink() ? linkKopyala(entry.filePath(), to)
            : entry.isDir()               ? klasorKopyala(entry.filePath(), to)
                                          : QFileInfo::exists(to) || QFile::copy(entry.filePath(), to);
        if (!ok)
            return false;
    }
    return true;
}

// A rename where it can; across disks a copy, then the source removed. Either
// step failing half-way leaves the source whole again, and the copy goes only
// once the source is whole: it may be the one whole copy there is.
bool klasorTasi(const QString &kaynak, const QString &hedef)
{
    // a folder never moves into itself
    if (QDir::cleanPath(hedef).startsWith(QDir::cleanPath(kaynak) + u'/'))
        return false;
    if (QDir().rename(kaynak, hedef))
        return true;
    if (QFileInfo::exists(hedef))
        return false;
    if (!klasorKopyala(kaynak, hedef)) {
        platform::removeTree(hedef);
        return false;
    }
    if (platform::removeTree(kaynak))
        return true;
    // removing goes on past a file it cannot remove: what went comes back
    if (klasorKopyala(hedef, kaynak))
        platform::removeTree(hedef);
    else
        HataLogYaz(u"Klasör yarım kaldı; tam kopyası : "_s + hedef + u" -> "_s + kaynak);
    return false;
}

// The mark left in a year folder's place (with "/") while the folder lies
// elsewhere.
QString tasinmaIsareti(const QString &yilKlasoru)
{
    return yilKlasoru + u"TASINDI.TXT"_s;
}

// Raises the failure being handled again; when its undoing left folders
// elsewhere, its message ends by naming them.
[[noreturn]] void kalanlarlaAt(const QString &kalanlar)
{
    if (kalanlar.isEmpty())
        throw;
    try {
        throw;
    } catch (const std::exception &error) {
        throw NkError(nkMessageOf(error) + kalanlar);
    }
}

} // namespace

void TD_Genel::wireSirketSil()
{
    Sirket_Ds->BeforeDelete = [this](NkDataSet &) { sirketBeforeDelete(); };
    Sirket_Ds->AfterDelete = [this](NkDataSet &) { sirketAfterDelete(); };
    Yil_Ds->BeforeDelete = [this](NkDataSet &) { yilBeforeDelete(); };
    Yil_Ds->AfterDelete = [this](NkDataSet &) { yilAfterDelete(); };
}

QString TD_Genel::sirketKlasoru() const
{
    return nkCurrentLayout().SirketDizini(NkCompanyYear::fromDataSets(*Sirket_Ds, *Yil_Ds));
}

QString TD_Genel::yilKlasoru() const
{
    return sirketKlasoru() + Yil_Ds->FieldByName(u"CALISMA_YILI"_s).AsString();
}

// The backup folder must be set and writable before anything is touched.
QString TD_Genel::silinenlerKlasoru() const
{
    const QString yedek = nkSetting(NkSettingKeys::YedekDizin).trimmed();
    NkGenelCmp()->MesajBilgiExitB(
        yedek.isEmpty() || !QDir::isAbsolutePath(yedek),
        DilCevir(u"Yedek klasörü tanımlanmamış; silinen kayda ait klasörler taşınamaz.^MYedekleme ayarlarından "
                 "yedek klasörünü belirtiniz."_s));
    const QString klasor = QDir::cleanPath(yedek + u'/' + DilCevir(u"Silinenler"_s) + u'/'
                                           + Sirket_Ds->FieldByName(u"SIRKETKODU"_s).AsString());
    const bool yazilabilir = QDir().mkpath(klasor) && QFileInfo(klasor).isWritable();
    NkGenelCmp()->MesajBilgiExitB(!yazilabilir, DilCevir(u"Yedek klasörüne yazılamıyor : "_s) + klasor);
    return klasor;
}

QString TD_Genel::silinenlerHedefi(const QString &klasor, const QString &calismaYili) const
{
    const QString taban = klasor + u'/' + calismaYili + u'_'
        + QDateTime::currentDateTime().toString(u"yyyyMMdd_hhmm"_s);
    QString hedef = taban;
    for (int n = 2; QFileInfo::exists(hedef); ++n)
        hedef = taban + u'_' + QString::number(n);
    return hedef;
}

// Detaches the SQL Server databases under the folders (the server holds their
// files open), then moves the folders; on any failure what was done is undone.
bool TD_Genel::sirketKlasorunuKilitle(SilmeIslemi &islem, const QString &islemAdi) const
{
    // every run on the company's folder in any program (a rollover, a year's making, a maintenance, a restore,
    // a transfer, an upgrade) holds it shared while it works
    auto kilit = std::make_shared<platform::FolderLock>(sirketKlasoru(), platform::FolderLock::Kind::Exclusive,
                                                        islemAdi);
    if (kilit->refused()) {
        const QStringList satirlar = nkLockRefusal(*kilit);
        islem.kullananlar = satirlar.isEmpty() ? QString() : SilCRLF + satirlar.join(SilCRLF);
        return false;
    }
    islem.kilit = std::move(kilit);
    return true;
}

bool TD_Genel::tasi(SilmeIslemi &islem)
{
    const NkKeptConnections::Hold kendiBaglantilari;
    islem.kullananlar = yillariKullananlar(islem);
    if (!islem.kullananlar.isEmpty())
        return false;
    try {
        for (const YilTasima &tasima : std::as_const(islem.tasimalar))
            islem.ayrilanlar += MSSQLVeritabanlariniAyir(tasima.kaynak + u'/');
    } catch (...) {
        // a year still in use: the ones detached before it are attached again
        geriAl(islem);
        throw;
    }
    for (YilTasima &tasima : islem.tasimalar) {
        tasima.tasindi = klasorTasi(tasima.kaynak, tasima.hedef);
        if (!tasima.tasindi) {
            islem.kalanlar = geriAl(islem);
            return false;
        }
    }
    return true;
}

// A rename never fails on an open file here: a year whose databases anyone
// has open is refused before anything moves, or the holder's later commits
// would go into the moved copy.
QString TD_Genel::yillariKullananlar(const SilmeIslemi &islem) const
{
    if (nkEngineOf(Sirket_DB) != dbtFirebird)
        return {};
    const QString parola = NkGenelCmp() ? NkGenelCmp()->DBPassword : QString();
    QStringList satirlar;
    for (const YilTasima &tasima : islem.tasimalar) {
        QDirIterator dosyalar(tasima.kaynak, {u"*.FDB"_s, u"*.GDB"_s}, QDir::Files | QDir::Hidden,
                              QDirIterator::Subdirectories);
        while (dosyalar.hasNext()) {
            const QString dosya = dosyalar.next();
            // a database held shut by a rebuild has no attachment: its hold names the run
            const QStringList tutan = nkHeldBy(dosya);
            if (tutan.isEmpty() && !nkDosyaKullanimda(dosya, parola))
                continue;
            // the box stays a screenful: the files after the first in use only count theirs
            const qsizetype gosterilen = satirlar.isEmpty() ? NkHolderLinesShown : 0;
            satirlar << QDir::toNativeSeparators(dosya);
            satirlar << nkDatabaseHolders(*Sirket_DB, dosya, gosterilen) + tutan;
        }
    }
    return satirlar.isEmpty() ? QString() : SilCRLF + satirlar.join(SilCRLF);
}

bool TD_Genel::yilTasinmis(const QString &yilKlasoru)
{
    QFile isaret(tasinmaIsareti(yilKlasoru));
    if (!isaret.exists())
        return false;
    HataLogYaz(isaret.open(QIODevice::ReadOnly) ? QString::fromUtf8(isaret.readAll()) : isaret.fileName());
    return true;
}

QString TD_Genel::geriAl(SilmeIslemi &islem)
{
    QString kalanlar;
    for (YilTasima &tasima : islem.tasimalar) {
        if (tasima.tasindi && !klasorTasi(tasima.hedef, tasima.kaynak)) {
            const QString satir = DilCevir(u"Taşınan klasör geri alınamadı : "_s)
                + QDir::toNativeSeparators(tasima.hedef) + u" -> "_s + QDir::toNativeSeparators(tasima.kaynak);
            HataLogYaz(satir);
            kalanlar += SilCRLF + satir;
            QFile isaret(tasinmaIsareti(tasima.kaynak + u'/'));
            if (!QDir().mkpath(tasima.kaynak) || !isaret.open(QIODevice::WriteOnly)
                || isaret.write(satir.toUtf8()) != satir.toUtf8().size() || !isaret.flush())
                HataLogYaz(isaret.fileName() + u" : "_s + isaret.errorString());
        }
        tasima.tasindi = false;
    }
    for (const auto &[ad, dosya] : std::as_const(islem.ayrilanlar))
        MSSQLVeritabaniBagla(ad, dosya);
    islem.ayrilanlar.clear();
    return kalanlar;
}

void TD_Genel::sirketBeforeDelete()
{
    if (SilmeOnayIste)
        silmeOnayi();
    m_silme = {};
    // a failure on the way puts back what moved and lets the folder go
    auto birak = qScopeGuard([this] {
        geriAl(m_silme);
        m_silme = {};
    });
    const bool kilitli = sirketKlasorunuKilitle(m_silme, DilCevir(u"Şirket silme"_s));
    // a year made in another program since the list was read goes with the company too
    if (kilitli && Yil_Ds->Active())
        Yil_Ds->Refresh();
    QString klasor;
    if (kilitli && Yil_Ds->Active()) {
        for (Yil_Ds->First(); !Yil_Ds->Eof(); Yil_Ds->Next()) {
            const QString kaynak = yilKlasoru();
            if (!QDir(kaynak).exists())
                continue;
            if (klasor.isEmpty())
                klasor = silinenlerKlasoru();
            m_silme.tasimalar.append(
                {kaynak, silinenlerHedefi(klasor, Yil_Ds->FieldByName(u"CALISMA_YILI"_s).AsString()), false});
        }
    }
    if (!kilitli || !tasi(m_silme)) {
        NkGenelCmp()->MesajBilgi(
            DilCevir(u"Şirket kaydı silinemedi.^MDiğer kullanıcıların bağlı olmadıklarından emin olunuz."_s)
                + m_silme.kullananlar + m_silme.kalanlar,
            1);
        throw NkAbort();
    }
    if (Yil_Ds->Active()) {
        while (!Yil_Ds->IsEmpty()) {
            Yil_Ds->First();
            SilmeOnayIste = false;
            try {
                Yil_Ds->Delete();
            } catch (...) {
                SilmeOnayIste = true;
                throw;
            }
            SilmeOnayIste = true;
        }
    }
    const QString blKodu = QString::number(sirketBlKodu());
    m_silme.baglilar = {u"DELETE FROM PERSONEL_SIRKET WHERE BLSIRKETKODU = "_s + blKodu,
                        u"DELETE FROM PERSONEL_YETKI WHERE BLSIRKETKODU = "_s + blKodu,
                        u"DELETE FROM SUBE WHERE BLSRKODU = "_s + blKodu};
    m_silme.sirketKlasorleri = {sirketKlasoru(),
                                nkCurrentLayout().VeritabaniDizini()
                                    + Sirket_Ds->FieldByName(u"SIRKETKODU"_s).AsString()};
    birak.dismiss();
}

void TD_Genel::sirketAfterDelete()
{
    SilmeIslemi islem = std::exchange(m_silme, {});
    try {
        commit({Sirket_Ds, Yil_Ds}, &islem.baglilar);
    } catch (...) {
        const QString kalanlar = geriAl(islem);
        Sirket_Ds->CancelUpdates();
        Yil_Ds->CancelUpdates();
        sirketAfterScroll();
        kalanlarlaAt(kalanlar);
    }
    // the lock's own file goes with it: the folder can empty
    islem.kilit.reset();
    for (const QString &klasor : std::as_const(islem.sirketKlasorleri))
        QDir().rmdir(klasor);
    sirketAfterScroll();
    if (islem.tasimalar.isEmpty() || (AnaForm && AnaForm->TransferFormOpen()))
        return;
    QStringList hedefler;
    for (const YilTasima &tasima : std::as_const(islem.tasimalar))
        hedefler << QDir::toNativeSeparators(tasima.hedef);
    NkGenelCmp()->MesajBilgi(DilCevir(u"Silinen şirkete ait çalışma yılları klasöre taşındı;"_s) + SilCRLF
                                 + hedefler.join(SilCRLF),
                             1);
}

void TD_Genel::yilBeforeDelete()
{
    if (!SilmeOnayIste)
        return;
    silmeOnayi();
    m_silme = {};
    auto birak = qScopeGuard([this] { m_silme = {}; });
    const QString kaynak = yilKlasoru();
    const bool kilitli = sirketKlasorunuKilitle(m_silme, DilCevir(u"Çalışma yılı silme"_s));
    if (kilitli && !QDir(kaynak).exists()) {
        birak.dismiss();
        return;
    }
    if (kilitli)
        m_silme.tasimalar.append({kaynak,
                                  silinenlerHedefi(silinenlerKlasoru(),
                                                   Yil_Ds->FieldByName(u"CALISMA_YILI"_s).AsString()),
                                  false});
    if (!kilitli || !tasi(m_silme)) {
        const QString kullananlar = std::exchange(m_silme, {}).kullananlar;
        NkGenelCmp()->MesajBilgi(
            DilCevir(u"Çalışma yılı silinemedi.^MDiğer kullanıcıların bağlı olmadıklarından emin olunuz."_s)
                + kullananlar,
            1);
        throw NkAbort();
    }
    birak.dismiss();
}

void TD_Genel::yilAfterDelete()
{
    // inside a company deletion the company's own commit covers the years
    if (!SilmeOnayIste)
        return;
    SilmeIslemi islem = std::exchange(m_silme, {});
    try {
        commit({Yil_Ds});
    } catch (...) {
        const QString kalanlar = geriAl(islem);
        Yil_Ds->CancelUpdates();
        kalanlarlaAt(kalanlar);
    }
    if (!islem.tasimalar.isEmpty())
        NkGenelCmp()->MesajBilgi(DilCevir(u"Silinen çalışma yılı klasöre taşındı;"_s) + SilCRLF
                                     + QDir::toNativeSeparators(islem.tasimalar.first().hedef),
                                 1);
}
