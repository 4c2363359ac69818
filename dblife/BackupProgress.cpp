#include "dblife/BackupProgress.h"

#include "core/NkBackgroundWork.h"

NkYedekGozlemciKoprusu::NkYedekGozlemciKoprusu(NkYedekGozlemci &hedef)
    : m_hedef(hedef), m_thread(QThread::currentThread())
{
}

void NkYedekGozlemciKoprusu::LogEkle(const QString &line)
{
    nkRunOnThread(m_thread, [this, line] { m_hedef.LogEkle(line); });
}

void NkYedekGozlemciKoprusu::Ilerleme(const QString &line)
{
    nkRunOnThread(m_thread, [this, line] { m_hedef.Ilerleme(line); });
}

void NkYedekGozlemciKoprusu::SatirYedekleniyor(int row, bool busy)
{
    nkRunOnThread(m_thread, [this, row, busy] { m_hedef.SatirYedekleniyor(row, busy); });
}
