#pragma once
#include "dblife/ServiceRun.h"

#include <QString>
#include <QStringView>

// The journals of runs that hold databases shut while they replace them: a
// file "<prefix><id>.txt" per run in a folder the log-in looks into. What a
// run holds and makes is entered before it is taken, so the undo of a killed
// run brings each database it held back into use and removes what it made.
inline constexpr QStringView nkBakimGunluguOneki = u"BakimGunlugu_";
inline constexpr QStringView nkGeriYuklemeGunluguOneki = u"GeriYuklemeGunlugu_";
// The rollover's, in the program folder (NkDevirGunlugu): it also makes a year.
inline constexpr QStringView nkDevirGunluguOneki = u"DevirGunlugu_";

class NkTutmaGunlugu
{
public:
    // A new journal in the folder.
    NkTutmaGunlugu(const QString &klasor, QStringView onek);

    QString Yol() const { return m_yol; }
    // Enters a target before it is taken.
    void Gir(const QString &hedef) const;
    // Undoes the entries, the last first, then removes the journal: each
    // database held back into use (unless a run still going holds it now),
    // each file made removed with what was built beside it. Raises when
    // something stays; the journal stays then for the next try.
    static void GeriAl(const NkServisGirisi &giris, const QString &yol);

    // Undoes the journals of the kind that killed runs left in the folder; a
    // run still going holds its database, and its journal is its own. False
    // when there was none.
    static bool YarimKalanlariGeriAl(const NkServisGirisi &giris, const QString &klasor, QStringView onek);
    // Only brings back into use what killed runs' journals of the kind hold;
    // the journals stay for their own run's undo. False when nothing was shut.
    static bool YarimKalanTutmalariBirak(const NkServisGirisi &giris, const QString &klasor, QStringView onek);

private:
    QString m_yol;
};
