#include "dblife/FbMaintenance.h"

#include "core/db/NkKeptConnections.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/databases/FirebirdBackupServices.h"
#include "dblife/BackupProgress.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString nkBakimYedekDosyasi(const QString &veritabani)
{
    const QFileInfo file(veritabani);
    const QString extension = file.suffix().compare(u"fdb"_s, Qt::CaseInsensitive) == 0 ? u".FBK"_s : u".GBK"_s;
    const QString base = file.suffix().isEmpty() ? veritabani : veritabani.chopped(file.suffix().size() + 1);
    return base + extension;
}

NkFbBakim::NkFbBakim(NkServisGirisi giris, NkYedekGozlemci &gozlemci)
    : m_giris(std::move(giris)), m_gozlemci(gozlemci)
{
}

bool NkFbBakim::DosyaBakimi(const QString &veritabani, QStringList &log)
{
    const QString ok = nkTranslate(u"OK"_s) + u"..."_s;
    const QString yedek = nkBakimYedekDosyasi(veritabani);
    const QString yeni = veritabani + u'2';
    log << veritabani;
    QString step = nkTranslate(u"Yedekleniyor"_s) + u" : "_s;
    const NkKeptConnections::Hold ownConnections;
    try {
        nkBagliDegil(m_giris, veritabani);
        NkBackupService backup;
        backup.DatabaseName = veritabani;
        backup.BackupFile = yedek;
        nkServisCalistir(backup, m_giris, [this](const QString &line) { m_gozlemci.Ilerleme(line); });
        log << step + ok;

        step = nkTranslate(u"Geri Yükleniyor"_s) + u" : "_s;
        nkRemoveStaleFile(yeni);
        NkRestoreService restore;
        restore.RestoreOptions = NkRestoreService::CreateNewDB;
        restore.DatabaseName = yeni;
        restore.BackupFile = yedek;
        nkServisCalistir(restore, m_giris, [this](const QString &line) {
            m_gozlemci.Ilerleme(line.contains(u"going home"_s) ? nkTranslate(u"Yedek dosyası kapatılıyor..."_s)
                                                               : line);
        });
        if (QFileInfo(yeni).size() <= 0)
            throw NkError(u"\"%1\" oluşturulamadı."_s.arg(yeni));
        // another attachment may have come since the backup began
        nkBagliDegil(m_giris, veritabani);
        nkReplaceFile(yeni, veritabani);
        QFile::remove(yedek);
        log << step + ok;
        return true;
    } catch (const NkError &error) {
        log << step + error.message();
        QFile::remove(yedek);
        QFile::remove(yeni);
        return false;
    }
}
