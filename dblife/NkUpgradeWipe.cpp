/*
 * Empties an upgrade target step by step: Run lists the company-years, removes each one's
 * databases and folder, then empties the listed tables of the file database and, last, those of
 * the company database. The years are read before anything is deleted, so the list is complete
 * when the removal starts. An NkError inside a step becomes a log line and the next step follows;
 * one from opening the company connection or reading the years leaves Run instead.
 */
#include "dblife/NkUpgradeWipe.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkNextRow.h"
#include "core/db/NkTransactionGuard.h"
#include "dblife/NkUpgradeDatabases.h"
#include "dblife/NkUpgradeTables.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

NkUpgradeWipe::NkUpgradeWipe(TNkAdConnection &company, NkTransferSide target)
    : m_company(company), m_target(std::move(target))
{
}

void NkUpgradeWipe::VeritabaniTablolariniSil(TNkAdConnection &target, const QString &kind, QStringList &log)
{
    // A table name cannot be a bound parameter and is joined to the statement text, so just names
    // of this plain form go through.
    static const QRegularExpression plain(u"^[A-Z0-9_$]{1,63}$"_s);
    const QList<NkUpgradeEntry> entries = nkUpgradeEntries(kind);
    qint64 position = 0;
    for (const NkUpgradeEntry &entry : entries) {
        ++position;
        if (progress)
            progress(NkUpgradeGauge::Tablo, position, entries.size(),
                     u"\"%1\" "_s.arg(entry.table) + nkTranslate(u"Tablosu"_s) + u" %1/%2 "_s.arg(position).arg(entries.size())
                         + nkTranslate(u"siliniyor..."_s));
        if (!plain.match(entry.table).hasMatch())
            continue;
        try {
            // One transaction per table: a failing table leaves the ones committed before it
            // empty.
            NkTransactionGuard guard(target);
            nkRunBound(target, u"DELETE FROM "_s + entry.table);
            guard.Commit();
        } catch (const NkError &error) {
            log << error.message();
        }
    }
}

QStringList NkUpgradeWipe::Run()
{
    QStringList log;
    if (!m_company.Connected())
        m_company.Open();
    QList<NkCompanyYear> years;
    // Filled in the same loop as years, so one position finds both.
    QStringList captions;
    {
        // The join gives one row per year: a company with three years comes three times, one
        // without years not at all.
        QSqlQuery rows = nkRunBound(m_company, u"SELECT S.SIRKETKODU, S.KISA_ADI, SY.CALISMA_YILI, S.VERIYOLU_KUL, "
                                               "S.VERIYOLU FROM SIRKET S, SIRKET_YIL SY WHERE S.BLKODU=SY.BLMASKODU "
                                               "ORDER BY S.BLKODU, SY.CALISMA_YILI"_s);
        while (nkNextRow(rows)) {
            NkCompanyYear year;
            year.sirketKodu = rows.value(0).toString().trimmed();
            year.calismaYili = rows.value(2).toString().trimmed();
            year.veriYoluKul = rows.value(3).toInt() == 1;
            year.veriYolu = rows.value(4).toString();
            years << year;
            captions << year.sirketKodu + u" - "_s + rows.value(1).toString() + u" \\ "_s + year.calismaYili;
        }
    }
    NkUpgradeDatabases databases(m_target);
    qint64 position = 0;
    for (const NkCompanyYear &year : std::as_const(years)) {
        if (progress)
            progress(NkUpgradeGauge::Sirket, position + 1, years.size(),
                     nkTranslate(u"Silinen Şirket"_s) + u" : "_s + captions.value(position));
        // Counted before the attempt, so a year that fails still moves the gauge and the caption
        // on.
        ++position;
        try {
            databases.RemoveYear(year, log);
            // the company folder goes once nothing else is in it
            const QString folder = NkDatabaseLayout(m_target.layout).SirketDizini(year);
            if (QFileInfo::exists(folder))
                QDir().rmdir(folder);
        } catch (const NkError &error) {
            log << error.message();
        }
    }
    // When this connection cannot be configured or opened, the error is logged and the company
    // tables below are still emptied.
    TNkAdConnection files;
    try {
        m_target.Configure(files, NkTransferKind::D1);
        files.Open();
        VeritabaniTablolariniSil(files, u"D1"_s, log);
        files.Close();
    } catch (const NkError &error) {
        log << error.message();
    }
    VeritabaniTablolariniSil(m_company, u"SRK_GENEL"_s, log);
    VeritabaniTablolariniSil(m_company, u"SRK"_s, log);
    return log;
}
