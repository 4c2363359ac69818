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
