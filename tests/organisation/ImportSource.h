#pragma once
#include "organisation/NkAktarimKaynagi.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <functional>

// A source held in memory: companies, the catalogue's databases by folder,
// and per year database its chart, vouchers and lines by refno. Records the
// calls it answers.
class MemoryImportSource : public NkAktarimKaynagi
{
public:
    struct Year
    {
        QList<NkZirveHesap> chart;
        QList<NkZirveFis> vouchers;
        QHash<QString, QList<NkZirveFisSatiri>> lines; // by refno as text
    };

    QList<NkZirveFirma> companies;
    QMap<QString, QList<NkZirveVeritabani>> databases; // by folder
    QHash<QString, Year> years;
    QStringList calls;
    // Runs before each answer, with the call's name.
    std::function<void(const QString &)> onCall;

    QList<NkZirveFirma> Firmalar() override
    {
        call(QStringLiteral("Firmalar"));
        return companies;
    }
    QList<NkZirveVeritabani> YilVeritabanlari(const QString &folder) override
    {
        call(QStringLiteral("YilVeritabanlari ") + folder);
        return databases.value(folder);
    }
    void YilAc(const QString &database) override
    {
        call(QStringLiteral("YilAc ") + database);
        m_open = database;
    }
    void YilKapat() override { m_open.clear(); }
    QList<NkZirveHesap> HesapPlani() override
    {
        call(QStringLiteral("HesapPlani"));
        return years.value(m_open).chart;
    }
    QList<NkZirveFis> Fisler() override
    {
        call(QStringLiteral("Fisler"));
        return years.value(m_open).vouchers;
    }
    QList<NkZirveFisSatiri> FisSatirlari(const QVariant &refno) override
    {
        if (onCall)
            onCall(QStringLiteral("FisSatirlari"));
        return years.value(m_open).lines.value(refno.toString());
    }

private:
    void call(const QString &name)
    {
        calls << name;
        if (onCall)
            onCall(name);
    }

    QString m_open;
};
