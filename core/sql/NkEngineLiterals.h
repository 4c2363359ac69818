#pragma once
#include <QDateTime>
#include <QString>
#include <QTime>

// The literal forms that follow the installation's engine and date setting,
// as the general component offers them; read each time a value is written.
class NkEngineLiterals
{
public:
    // Mode 0: date only when the installation writes dates only; 1: date and
    // time; 2: date only. Quoted; NULL for a missing date-time.
    virtual QString SQLTarihCevirQ(int mode, const QDateTime &value) const = 0;
    // The time quoted; empty for an invalid time.
    virtual QString SQLSaatCevirIns2(const QTime &value) const = 0;

protected:
    ~NkEngineLiterals() = default;
};
