/*
 * Rebuilds one Firebird file by backing it up, restoring the backup beside it and swapping the
 * result into its place. What the rebuild holds or makes goes into a journal, and rolling that
 * journal back is the common ending for success and failure alike. Runs that were killed are
 * undone later from the same kind of journal, found by its name prefix.
 */
#include "dblife/FbMaintenance.h"

#include "core/db/NkKeptConnections.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/databases/FirebirdBackupServices.h"
#include "core/databases/HeldDatabase.h"
#include "core/files/RunLocks.h"
#include "dblife/BackupProgress.h"
#include "dblife/HeldJournal.h"
#include "dblife/NkTransferJournal.h"
#include "platform/FirebirdServices.h"

#include <QFileInfo>
#include <optional>

using namespace Qt::StringLiterals;

QString nkBakimYedekDosyasi(const QString &veritabani)
{
    const QFileInfo file(veritabani);
    const QString extension = file.suffix().compare(u"fdb"_s, Qt::CaseInsensitive) == 0 ? u".FBK"_s : u".GBK"_s;
    // The extra 1 is the dot: "ERP.fdb" becomes "ERP.FBK" and "ERP.gdb" becomes "ERP.GBK". A name
    // without an extension is kept whole, so "ERP" gives "ERP.GBK".
    const QString base = file.suffix().isEmpty() ? veritabani : veritabani.chopped(file.suffix().size() + 1);
    return base + extension;
}

// The journal's path is drawn once here, so all files maintained through one object share it, one
// after another.
NkFbBakim::NkFbBakim(NkServisGirisi giris, NkYedekGozlemci &gozlemci, const QString &gunlukKlasoru)
    : m_giris(std::move(giris)), m_gozlemci(gozlemci),
      m_gunlukYolu(NkTutmaGunlugu(gunlukKlasoru, nkBakimGunluguOneki).Yol())
{
}

bool NkFbBakim::DosyaBakimi(const QString &veritabani, QStringList &log)
{
    const QString ok = nkTranslate(u"OK"_s) + u"..."_s;
    const QString yedek = nkBakimYedekDosyasi(veritabani);
    const QString yeni = veritabani + u'2';
    log << veritabani;
    // Names the step under way, so that an error is logged beside the step it stopped.
    QString step = nkTranslate(u"Yedekleniyor"_s) + u" : "_s;
    bool tamam = false;
    // a refusal of the hold is this file's failure, shown in its log line
    std::optional<NkKeptConnections::Hold> ownConnections;
    try {
        const QString islem = nkTranslate(u"Veritabanı Bakımı"_s);
        // a removal of the year in another program waits; a database of no year has its hold alone
        const auto sirketKilidi = nkCompanyLock(nkCompanyFolderOf(veritabani), platform::FolderLock::Kind::Shared, islem);
        ownConnections.emplace([this](const QString &line) { m_gozlemci.Ilerleme(line); });
        const auto servis = nkServisBaglantisi(m_giris);
        const auto gir = [this](const QString &hedef) { NkTransferJournal(m_gunlukYolu).Enter(hedef, false); };
        NkHeldDatabase tutulan(*servis, veritabani, gir, islem);
        // Entered before the backup starts: a run killed halfway through it leaves a file that the
        // undo can find.
        gir(yedek);
        NkBackupService backup;
        // The backup reads the copy named by the hold, not the original path, which is shut to
        // attachments.
        backup.DatabaseName = tutulan.Copy();
        backup.BackupFile = yedek;
        nkServisCalistir(backup, m_giris, [this](const QString &line) { m_gozlemci.Ilerleme(line); });
        log << step + ok;

        step = nkTranslate(u"Geri Yükleniyor"_s) + u" : "_s;
        // A leftover "2" file of an earlier run must go, as the restore is told to create a new
        // database.
        nkRemoveStaleFile(yeni);
        gir(yeni);
        NkRestoreService restore;
        restore.RestoreOptions = NkRestoreService::CreateNewDB;
        restore.DatabaseName = yeni;
        restore.BackupFile = yedek;
        nkServisCalistir(restore, m_giris, [this](const QString &line) {
            m_gozlemci.Ilerleme(line.contains(u"going home"_s) ? nkTranslate(u"Yedek dosyası kapatılıyor..."_s)
                                                               : line);
        });
        // A missing file also has size 0 here, so a restore that ended without an error but made
        // nothing stops before the swap.
        if (QFileInfo(yeni).size() <= 0)
            throw NkError(u"\"%1\" oluşturulamadı."_s.arg(yeni));
        tutulan.Replace(yeni);
        log << step + ok;
        tamam = true;
    } catch (const NkError &error) {
        log << step + error.message();
    }
    // the backup file, and whatever a failure left
    try {
        // Runs after success too, when the backup file still has to go. The try block has ended by
        // then, so the held database and the company lock are already released. An error here
        // turns a finished rebuild into a failed one.
        NkTutmaGunlugu::GeriAl(m_giris, m_gunlukYolu);
    } catch (const NkError &error) {
        log << error.message();
        tamam = false;
    }
    return tamam;
}

bool NkFbBakim::YarimKalanlariGeriAl(const NkServisGirisi &giris, const QString &gunlukKlasoru)
{
    return NkTutmaGunlugu::YarimKalanlariGeriAl(giris, gunlukKlasoru, nkBakimGunluguOneki);
}
