#pragma once
#include <QString>

// What a backup, restore or maintenance run tells its window. Every call
// has a default that does nothing, so a run without a window needs none.
class NkYedekGozlemci
{
public:
    virtual ~NkYedekGozlemci() = default;
    // A line of the page's log.
    virtual void LogEkle(const QString &) {}
    // A line of the engine's service output (the progress label).
    virtual void Ilerleme(const QString &) {}
    // A row of the list starts (true) or ends (false) being backed up.
    virtual void SatirYedekleniyor(int, bool) {}
};

class QThread;

// Hands the calls of a run's step that works on another thread
// (nkRunInBackground) to an observer of the thread that made it, queued in
// their order, so the window shows them while the step goes on.
class NkYedekGozlemciKoprusu : public NkYedekGozlemci
{
public:
    explicit NkYedekGozlemciKoprusu(NkYedekGozlemci &hedef);
    void LogEkle(const QString &line) override;
    void Ilerleme(const QString &line) override;
    void SatirYedekleniyor(int row, bool busy) override;

private:
    NkYedekGozlemci &m_hedef;
    QThread *m_thread;
};
