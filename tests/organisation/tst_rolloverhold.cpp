// The rollover's rebuild of the source year from its backup, with another
// program on the source: from the backup to the swap the source is shut to
// every other attachment, so the program's change is kept or refused, never
// lost; one attached when the rebuild comes is named in the refusal.
#include "organisation/NkDevirGunlugu.h"
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/RolloverSite.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/OwnAttachments.h"
#include "tests/support/ProgramThreadRun.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

NkInstalledModules ledgers()
{
    return NkInstalledModules{false, true, false, false};
}

const QString OtherTable = u"DISARIDAN"_s;

// The rows another program committed into a database, in order.
QStringList otherRows(RolloverSite &site, const QString &database)
{
    QStringList rows = site.scalar(database, u"SELECT LIST(N) FROM "_s + OtherTable).toString().split(u',', Qt::SkipEmptyParts);
    std::sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return rows;
}

// What lies beside a database: a rebuild's files.
QStringList beside(const QString &database)
{
    const QFileInfo file(database);
    return file.absoluteDir().entryList({file.fileName() + u".*"_s}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestRolloverHold : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }

    // Another program commits a row into the source year's database whenever
    // a rebuild of that database's name starts its restore: at the new
    // year's, before the source's backup, it is kept; at the source's own it
    // is refused, the source being shut. Nothing committed is lost.
    void commitsDuringTheRebuildAreKeptOrRefused()
    {
        RolloverSite site(ledgers());
        QHash<QString, QString> sources; // file name -> source year's database
        for (const QString &kod : site.codes()) {
            const QString source = site.database(u"ABC"_s, 2024, kod);
            site.run(source, {u"CREATE TABLE %1 (N INTEGER)"_s.arg(OtherTable)});
            sources.insert(QFileInfo(source).fileName(), source);
        }
        static const QRegularExpression restoring(u"^\"(.+)\" Geri yükleme işlemi devam ediyor"_s);
        QHash<QString, QStringList> kept;
        QHash<QString, QStringList> refused;
        int attempt = 0;
        NkDevirOrtami ortam = site.environment();
        ortam.Gosterge = [&](const QString &text, double, int) {
            const QRegularExpressionMatch match = restoring.match(text);
            if (!match.hasMatch())
                return;
            const QString source = sources.value(match.captured(1));
            const QString n = QString::number(++attempt);
            const QString said = otherProgramCommits(source, u"INSERT INTO %1 VALUES (%2);"_s.arg(OtherTable, n));
            if (said.isEmpty())
                kept[source] << n;
            else
                refused[source] << said;
        };
        NkDevirSecenekleri options = site.options();
        options.Yedekle = true;
        NkSirketDevir devir(ortam, options, nkBosDevirModulleri());
        const NkDevirRaporu report = devir.Calistir(site.companies.mid(0, 1));
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        QCOMPARE(refused.size(), sources.size());
        for (const QString &source : std::as_const(sources)) {
            QCOMPARE(refused.value(source).size(), 1);
            QVERIFY2(refused.value(source).first().contains(u"shutdown"_s), qPrintable(refused.value(source).first()));
            QCOMPARE(kept.value(source).size(), 1);
            QCOMPARE(otherRows(site, source), kept.value(source));
            QCOMPARE(beside(source), QStringList());
        }
    }

    // A run of the program's own threads on the source year, under way when
    // the rollover starts: the rollover waits for it, saying so, and goes on
    // once it has ended; the run's commit is in the source afterwards.
    void waitsForTheProgramsOwnRunUnderWay()
    {
        RolloverSite site(ledgers());
        const QString source = site.database(u"ABC"_s, 2024, site.codes().first());
        site.run(source, {u"CREATE TABLE %1 (N INTEGER)"_s.arg(OtherTable), u"INSERT INTO %1 VALUES (1)"_s.arg(OtherTable)});
        const OwnAttachments own({source});
        const QStringList before = own.list();
        OtherProgramRowLock other(source, u"UPDATE %1 SET N=-1"_s.arg(OtherTable));
        ProgramThreadRun run(source, u"UPDATE %1 SET N=2"_s.arg(OtherTable));
        QVERIFY(run.waitUnderWay());
        QStringList shown;
        NkKeptConnections::SetDefaultStatusLine([&](const QString &line) {
            shown << line;
            QTimer::singleShot(0, [&other] { other.release(); });
        });
        const auto noLine = qScopeGuard([] { NkKeptConnections::SetDefaultStatusLine({}); });
        NkDevirSecenekleri options = site.options();
        options.Yedekle = true;
        NkSirketDevir devir(site.environment(), options, nkBosDevirModulleri());
        const NkDevirRaporu report = devir.Calistir(site.companies.mid(0, 1));
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        QCOMPARE(shown, QStringList{u"Zamanlı görevin bitmesi bekleniyor"_s});
        QVERIFY(run.waitEnded());
        QCOMPARE(run.failure(), QString());
        QCOMPARE(otherRows(site, source), QStringList{u"2"_s});
        QCOMPARE(own.leftOpen(before), QStringList());
    }

    // A program attached to the source with its work open when the source's
    // rebuild comes: the run is refused naming it, the year is undone, and
    // the work the program commits afterwards is in the source.
    void attachedSourceIsRefusedNamingTheHolder()
    {
        RolloverSite site(ledgers());
        const QString source = site.database(u"ABC"_s, 2024, site.codes().first());
        site.run(source, {u"CREATE TABLE %1 (N INTEGER)"_s.arg(OtherTable)});
        std::unique_ptr<OtherProgramAttachment> holder;
        QList<NkDevirModulu> table = nkBosDevirModulleri();
        for (NkDevirModulu &modul : table)
            if (modul.Kod == u"D2"_s)
                // the last step before the source years' rebuilds
                modul.Sonrasi << [&holder, &source](NkSirketDevir &) {
                    holder = std::make_unique<OtherProgramAttachment>(source);
                    QVERIFY(holder->waitAttached());
                    holder->send(u"INSERT INTO %1 VALUES (7);"_s.arg(OtherTable));
                };
        NkDevirSecenekleri options = site.options();
        options.Yedekle = true;
        NkSirketDevir devir(site.environment(), options, table);
        const NkDevirRaporu report = devir.Calistir(site.companies.mid(0, 1));
        QVERIFY(holder);
        QVERIFY(!report.Basarili());
        const QString refusal = u"Veritabanı kullanımda: "_s + source + u'\n';
        QVERIFY2(report.Hata.contains(refusal), qPrintable(report.Hata));
        QVERIFY2(report.Hata.section(refusal, 1).section(u'\n', 0, 0).contains(u"isql"_s), qPrintable(report.Hata));
        QVERIFY2(report.Hata.contains(u"Oluşturulan 2025 çalışma yılı klasörü ve veritabanları silindi."_s),
                 qPrintable(report.Hata));
        QVERIFY(!QFileInfo::exists(site.yearFolder(u"ABC"_s, 2025)));
        QCOMPARE(site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2025"_s).toInt(), 0);
        QVERIFY(NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).isEmpty());
        holder->send(u"COMMIT;"_s);
        holder.reset();
        QCOMPARE(otherRows(site, source), QStringList{u"7"_s});
        QCOMPARE(beside(source), QStringList());
    }
};

MERKAN_TEST_MAIN(TestRolloverHold)
#include "tst_rolloverhold.moc"
