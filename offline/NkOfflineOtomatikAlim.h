#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class NkOfflineGonderim;
class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;

// The automatic receive of one company inside a hidden send run: the centre's
// changes of the chosen tables since the user's last receive, found through
// the centre's change log, are written into the branch's databases; key
// generators follow the centre's and the waiters' rights come along. A branch
// row that only shares its key with a centre row (made at the branch, not one
// the centre sent) is never overwritten or deleted.
class NkOfflineOtomatikAlim
{
public:
    explicit NkOfflineOtomatikAlim(NkOfflineGonderim &run);

    // The send run's hook, for the run's current company. A failure goes to
    // the status log and to the centre's OFFLINE_LOG; the run goes on.
    static void OtomatikVeriAl(NkOfflineGonderim &run);

    // Raises what failed.
    void VeriAl();

private:
    // The branch's and the centre's connection of a code's database.
    struct Cift
    {
        TNkAdConnection *sube = nullptr;
        TNkAdConnection *merkez = nullptr;
    };
    struct Tablo
    {
        QString ad;
        QString kosul; // the rows of the table the code stands for
    };

    Cift cift(const QString &kod) const;
    Tablo tablo(const QString &kod) const;
    QStringList hesaplananAlanlar(TNkAdConnection *sube, const QString &tablo);
    void degisenleriAl(const Cift &cift, const Tablo &tablo);
    void silinenleriAl(const Cift &cift, const Tablo &tablo);
    void sayacYukselt(const Cift &cift, const QString &tablo);
    void garsonYetkileri();
    void merkezeYaz();
    // The company and the user, for the user's OFFLINE_VERIGOND row.
    QVariantMap kullanici() const;
    // The values of the centre's log condition for the table.
    QVariantMap logDegerleri(const QString &tablo) const;
    // A branch row found by its key alone may take the centre's row.
    static bool merkezdenGelen(const TNkAdQuery &row);
    void atla(const QString &tablo, qint64 blKodu);
    // A line of the automatic run in the status log.
    void durumYaz(const QString &metin);
    void geriAl();

    NkOfflineGonderim &m_run;
    TNkGenelCmp &m_genel;
    QDateTime m_son;
    QDateTime m_simdi;
};
