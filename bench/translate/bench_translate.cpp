// Dialect translation of a 1 MB script of mixed date markers (day and time
// parts, the LIKE wildcard, Firebird-only text, a select-list expression
// repeated in GROUP BY through the reference form) among generator, voucher
// and function calls, for SQL Server (every rule) and for Firebird.
// The reference is a plain copy of the same text (a QString copy, detached),
// the least that any rewrite of it costs. translate_ratio is the reference
// time divided by the SQL Server time (higher is better). A quarter of the
// script is translated too: the time should shrink with it about fourfold.
#include "core/db/NkSqlTranslate.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype ScriptSize = 1 << 20;
constexpr int Rounds = 5;

// One query of a report script; each defines and references its own label.
QString statement(int number)
{
    return u"SELECT !002!%1ANALIZGUNBUL(3,VADESI)!002 ANALIZ, #001TARIHI#001 GUN, #005TARIHI#005 SAAT, "
           "SUM(TUTAR) FROM PTMP_STOK WHERE KOD STARTING WITH 'CH#004 #004' #003AND DURUM = 1#003 "
           "GROUP BY #002#%1#002;\n"
           "INSERT INTO HAREKET (BLKODU, KOD) VALUES (GEN_ID(HAREKET_GEN, 1), 'K' || '%1');\n"
           "UPDATE FIS SET FIS_NO = GM_FISNOURET(1)) WHERE BLKODU = %1;\n"_s.arg(number);
}

QString script(qsizetype size)
{
    QString text;
    for (int number = 1; text.size() < size; ++number)
        text += statement(number);
    return text;
}

template <typename Work> double bestMilliseconds(Work work)
{
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main()
{
    const QString text = script(ScriptSize);
    const QString quarter = script(ScriptSize / 4);
    NkTranslateContext sqlServer;
    sqlServer.dialect = NkDialect::SqlServer;
    sqlServer.unicode = true;
    sqlServer.serverMajorVersion = [] { return 10; };
    const NkTranslateContext firebird;

    qsizetype sink = 0;
    const double copy = bestMilliseconds([&] {
        QString copied = text;
        copied.detach();
        sink += copied.size();
    });
    const double onSqlServer = bestMilliseconds([&] { sink += nkTranslateSql(text, sqlServer).size(); });
    const double onFirebird = bestMilliseconds([&] { sink += nkTranslateSql(text, firebird).size(); });
    const double quarterOnSqlServer = bestMilliseconds([&] { sink += nkTranslateSql(quarter, sqlServer).size(); });

    QTextStream out(stdout);
    out << "script: " << text.size() << " characters (checksum " << sink << "), best of " << Rounds << " rounds\n"
        << "reference, plain copy of the script: " << copy << " ms\n"
        << "translation for SQL Server: " << onSqlServer << " ms\n"
        << "translation for Firebird: " << onFirebird << " ms\n"
        << "a quarter of the script for SQL Server: " << quarterOnSqlServer << " ms (full script "
        << onSqlServer / quarterOnSqlServer << " times as long)\n"
        << "translate_ratio is the plain copy's time divided by the SQL Server translation's time\n"
        << "translate_ratio=" << copy / onSqlServer << Qt::endl;
    return 0;
}
