#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TNkAdConnection;

// One working year's ERP database: its file (Firebird) or name (SQL Server).
struct NkSubeKoduYili
{
    QString calismaYili;
    QString veritabani;
};

// Replaces a branch code in the ERP databases of chosen working years. Every
// database is opened before the first statement, so one that cannot be opened
// stops the run before anything changes; a Firebird year whose file is
// missing is skipped. Each year is committed on its own: an error names the
// years already changed.
class NkSubeKoduDegisimi
{
public:
    // The years' connections take the company connection's parameters.
    explicit NkSubeKoduDegisimi(TNkAdConnection *sirketDB) : m_sirketDB(sirketDB) { }

    // True when at least one year's database was processed.
    bool Calistir(const QList<NkSubeKoduYili> &yillar, const QString &eskiKod, const QString &yeniKod);

    // "İşlem tamamlandı.", then the years skipped for a missing database.
    QString BitisMesaji() const;
    const QStringList &Atlananlar() const { return m_atlananlar; }

private:
    TNkAdConnection *m_sirketDB;
    QStringList m_atlananlar;
};
