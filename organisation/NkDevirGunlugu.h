#pragma once
#include "dblife/NkTransferJournal.h"

#include <QList>
#include <QString>
#include <functional>

// The folder and databases one company's rollover makes, each entered (on
// disk, owner-only) before it is made, so a failed or killed run removes
// exactly what it made. The file's name holds the company and the year:
// "DevirGunlugu_<BLKODU>_<year>.txt" in the program folder. Entries are
// absolute paths (folders and database files) or SQL Server database names.
class NkDevirGunlugu
{
public:
    NkDevirGunlugu(const QString &programDizini, qint64 sirketBlKodu, int yil);

    qint64 SirketBlKodu() const { return m_sirket; }
    int Yil() const { return m_yil; }
    QString Yol() const { return m_yol; }
    QStringList Kayitlar() const { return m_journal.Entries(); }

    // Enters a target before it is made; one already there raises.
    void Ekle(const QString &hedef, bool zatenVar) { m_journal.Enter(hedef, zatenVar); }
    // Undoes every entry, the last first: files and folders go here, SQL Server
    // databases through `veritabaniSil`, a rebuild's hold is undone through
    // `tutulanBirak`; then the journal goes. Raises when something cannot be
    // undone; the journal then stays for the next try.
    void GeriAl(const std::function<void(const QString &ad)> &veritabaniSil,
                const std::function<void(const QString &kayit)> &tutulanBirak, const QString &kok) const;
    // The run is complete: the journal goes, nothing is undone any more.
    void Bitir() const;

    // The journals a run left in the program folder.
    static QList<NkDevirGunlugu> Bekleyenler(const QString &programDizini);

private:
    struct Dosya { QString yol; };
    NkDevirGunlugu(Dosya dosya, qint64 sirket, int yil);

    QString m_yol;
    qint64 m_sirket = 0;
    int m_yil = 0;
    NkTransferJournal m_journal;
};
