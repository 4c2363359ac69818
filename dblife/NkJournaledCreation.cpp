/*
 * Enters a database in the transfer journal, then passes the creation on to the inner link with
 * the same arguments.
 */
#include "dblife/NkJournaledCreation.h"

#include <QFileInfo>

void NkJournaledCreation::VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu,
                                            const QString &calismaYili, const QString &arsivParca,
                                            const QString &karakterSeti, const QString &collation,
                                            const QString &onEk)
{
    // The file's existence is read before the creation can make it.
    m_journal.Enter(dosyaAdi, QFileInfo::exists(dosyaAdi));
    m_inner.VeritabaniOlustur(dosyaAdi, sirketKodu, calismaYili, arsivParca, karakterSeti, collation, onEk);
}
