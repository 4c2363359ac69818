/*
 * Drives the upgrade wizard over an old database once for kind 1 and once for kind 2, then checks
 * what the two runs left behind. initTestCase calls runWizard for both kinds; it presses the
 * form's buttons and copies the log, dialog texts, labels and flags into a WizardRun kept in
 * m_runs. The test slots read those records and start no run of their own, so they depend on
 * initTestCase having finished. Databases of the converted year are opened from the record at
 * first use and shared by the later rows. cleanupTestCase drops the records together with their
 * sites.
 */
#include "core/NkDialogService.h"
#include "core/NkMessageBox.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "dblife/NkUpgradeOlderRoutines.h"
#include "dblife/NkUpgradeRun.h"
#include "tests/dblife/OlderProductChecks.h"
#include "tests/dblife/OlderProductExpected.h"
#include "tests/dblife/UpgradeSite.h"
#include "tests/dblife/UpgradeWizard.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

namespace WizardExpected = OlderProductExpected;

// The log lines of the older products' routines, in the order they run.
const QStringList ErpLines{u"Cari Aktarımı yapılıyor"_s,
                           u"Cari Döviz Aktarımı yapılıyor"_s,
                           u"Stok Aktarımı yapılıyor"_s,
                           u"Grup Aktarımı yapılıyor"_s,
                           u"Depo Aktarımı yapılıyor"_s,
                           u"Döviz Aktarımı yapılıyor"_s,
                           u"Döviz Hareket Aktarımı yapılıyor"_s,
                           u"Kasa Aktarımı yapılıyor"_s,
                           u"Stok Birimleri Aktarımı yapılıyor"_s,
                           u"Stok Paketleri Aktarımı yapılıyor"_s,
                           u"Banka Aktarımı yapılıyor"_s,
                           u"Cari Hareket Aktarımı yapılıyor"_s,
                           u"Banka Hareket Aktarımı yapılıyor"_s,
                           u"Kasa Hareket Aktarımı yapılıyor"_s,
                           u"Stok Hareket Aktarımı yapılıyor"_s,
                           u"Fatura Aktarımı yapılıyor"_s,
                           u"İrsaliye Aktarımı yapılıyor"_s,
                           u"Sipariş Aktarımı yapılıyor"_s,
                           u"Teklif Aktarımı yapılıyor"_s,
                           u"Seri No Aktarımı yapılıyor"_s,
                           u"Hareket Açıklama Aktarımı yapılıyor"_s,
                           u"Çek Senet Aktarımı yapılıyor"_s,
                           u"Basit Üretim Aktarımı yapılıyor"_s,
                           u"Basit Üretim Hareket Aktarımı yapılıyor"_s};
// Expected for kind 1 alone, between ErpLines and BookLines: 24 + 7 + 6 = 37 lines in all, against
// 24 for kind 2. The order inside the lists is part of the check, since the concatenation is
// compared as a whole.
const QStringList LedgerLines{u"GM Hesap Planı Aktarımı yapılıyor"_s,     u"GM Fiş Aktarımı yapılıyor"_s,
                              u"GM Fiş Hareket Aktarımı yapılıyor"_s,     u"GM Açıklama Aktarımı yapılıyor"_s,
                              u"GM KDV Aktarımı yapılıyor"_s,             u"GM Demirbaş Aktarımı yapılıyor"_s,
                              u"GM Generatörler SET ediliyor"_s};
const QStringList BookLines{u"IM Açıklama Aktarımı yapılıyor"_s,      u"IM Envanter Aktarımı yapılıyor"_s,
                            u"IM Hareket Aktarımı yapılıyor"_s,       u"IM KDV Aktarımı yapılıyor"_s,
                            u"IM Hesap Planı Aktarımı yapılıyor"_s,   u"IM Demirbaş Aktarımı yapılıyor"_s};

// A file that cannot be opened gives an empty list, so a log that was not written shows up as a
// failed comparison with nothing on the seen side.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The byte order mark is taken out because it would otherwise stick to the first line and make
    // it unequal. Empty parts are skipped, so the closing line break adds no entry: "a\r\nb\r\n"
    // gives a and b.
    return QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// What the wizard's run over one older product left behind.
struct WizardRun
{
    // Declared before targets on purpose of lifetime: members are destroyed in reverse order, so
    // the record lets go of its connections before the site is torn down.
    std::unique_ptr<UpgradeSite> site;
    QStringList log;
    QStringList shown;
    QString updateReport;
    QString elapsed;    // the elapsed-time panel
    QString rowsPosted; // the developer's posted-row counter
    bool loggedOut = false;
    bool accepted = false;
    // Stays 0 when the company database has no working year for FIRMA1, which is why the check
    // asks for a value above 0.
    qint64 convertedYear = 0;
    // Shared pointers, because QMap copies its values and so cannot hold a unique_ptr.
    QMap<NkTransferKind, std::shared_ptr<TNkAdConnection>> targets;

    // The converted year's database of the kind, opened once.
    TNkAdConnection &target(NkTransferKind kind)
    {
        // The first request for a kind opens the connection, later ones get the same object. The
        // caller starts and ends its own transactions on it and must leave none open for the next
        // test row.
        if (!targets.contains(kind)) {
            NkCompanyYear year;
            year.sirketKodu = u"FIRMA1"_s;
            year.calismaYili = u"2024"_s;
            std::shared_ptr<TNkAdConnection> connection =
                TestDatabase::connectionTo(site->targetSide().DatabaseName(kind, year));
            connection->Open();
            targets.insert(kind, connection);
        }
        return *targets.value(kind);
    }
};

// The modules a kind offers: the ledgers come only from the first older product.
QList<QPair<NkTransferKind, QList<QStringList>>> expectedTargets(int kind)
{
    // All the groups for this database go into one list. A row holds table, condition, column and
    // expected value, in that order; everyExpectedValue_data reads them by index 0 to 3.
    QList<QPair<NkTransferKind, QList<QStringList>>> targets{
        {NkTransferKind::PO, WizardExpected::Erp() + WizardExpected::Stock() + WizardExpected::Documents() + WizardExpected::Cheques()
                                  + WizardExpected::Notes()}};
    if (kind == 1)
        targets << qMakePair(NkTransferKind::GM, WizardExpected::Ledger()) << qMakePair(NkTransferKind::ID, WizardExpected::Book());
    return targets;
}

} // namespace

// Kinds 1 and 2 through the wizard with every module it offers ticked, over
// an old database with a few rows for each rule: each routine after its log
// line in the binding order, the expected values in the converted year's
// databases, the structure update over that year, then the log-out.
class TestUpgradeOlderWizard : public QObject
{
    Q_OBJECT

    std::map<int, WizardRun> m_runs;

    // A failing QVERIFY or QCOMPARE in here returns from this method only. The caller therefore
    // has to ask QTest whether the test has failed before it goes on.
    void runWizard(int kind)
    {
        // The reference must outlive this call, since the log-out callback below keeps it. A
        // std::map does not move its entries when another kind is inserted, so it stays good.
        WizardRun &run = m_runs[kind];
        run.site = std::make_unique<UpgradeSite>(1);
        UpgradeSite &site = *run.site;
        site.buildOlderSource(kind);
        site.addOlderRows(kind, olderProductScript(u"older_products_rows.sql"_s, false));
        NkUpgradeFormBaglantilari links;
        links.EskiUrunRutinleri = NkUpgradeOlderRoutines::Modules();
        links.OturumuKapatIste = [&run] { run.loggedOut = true; };
        // The links are moved into the wizard, so they have to be complete by now; setting a
        // member after this line would not reach the form.
        UpgradeWizard wizard(site, std::move(links));
        Ui::TK_UpgradeF &ui = wizard.ui();
        (kind == 1 ? ui.RadioKAYNAK1 : ui.RadioKAYNAK2)->setChecked(true);
        ui.DirectoryEdit1->setText(site.olderFolder(kind));
        QVERIFY(ui.CheckOM->isChecked());
        // Nothing is ticked by the test itself: it checks the form's own ticks for the kind. Kind
        // 1 comes with the ledger, book and asset boxes ticked, kind 2 with them unticked.
        QCOMPARE(ui.CheckGM->isChecked(), kind == 1);
        QCOMPARE(ui.CheckID->isChecked(), kind == 1);
        QCOMPARE(ui.CheckDM->isChecked(), kind == 1);
        // Three presses, each of which must land on the named page; the start button is pressed
        // only after the third, with the confirmation box ticked.
        for (const QString &page : {u"TabVORN_MESAJ"_s, u"TabSIRKET"_s, u"TabUYARI"_s}) {
            wizard.press(ui.BtnILERI);
            QCOMPARE(wizard.page(), page);
        }
        ui.CheckKONTROL->setChecked(true);
        // the fixture's dates are all valid: the date panel must not come
        wizard.form->PanelGoster = [](QWidget *) { return NkMsg::IdCancel; };
        site.dialogs->answer(NkDialogService::Yes);
        // a clock a second further at each reading
        wizard.form->Saat = [seconds = qint64(0)]() mutable { return 1000 * seconds++; };
        wizard.press(ui.BtnSTART);
        // The labels belong to the wizard, which is destroyed when this method returns, so their
        // texts are copied into the record now.
        run.elapsed = ui.StatusPanel1->text();
        run.rowsPosted = ui.LabelDB->text();
        run.accepted = wizard.form->result() == QDialog::Accepted;
        run.shown = site.dialogs->texts();
        run.log = fileLines(site.genel.IniDizini() + NkUpgradeRun::LogFile());
        // Latin-1 maps each byte to one character, so reading cannot fail on the report's
        // encoding. The text is later just searched for the database's path.
        run.updateReport = QString::fromLatin1(site.programFolder->readFile(u"PrgUPDATE.txt"_s));
        site.company->StartTransaction();
        QSqlQuery year = nkRunBound(*site.company, u"SELECT Y.BLKODU FROM SIRKET_YIL Y JOIN SIRKET S ON "
                                                   "S.BLKODU=Y.BLMASKODU WHERE S.SIRKETKODU='FIRMA1'"_s);
        run.convertedYear = year.next() ? year.value(0).toLongLong() : 0;
        // An empty query replaces the used one so that its cursor is released before the
        // transaction it read in is committed.
        year = QSqlQuery();
        site.company->Commit();
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        for (const int kind : {1, 2}) {
            // A failed first run stops the loop, so kind 2 is not started after it.
            runWizard(kind);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Clearing here releases connections and sites while the test run is still active, rather than
    // when the test object is destroyed.
    void cleanupTestCase() { m_runs.clear(); }

    void routinesRunInOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("lines");
        // Kind 1 must log all three groups one after another, kind 2 the first group alone.
        QTest::newRow("Quorvane") << 1 << ErpLines + LedgerLines + BookLines;
        QTest::newRow("Dravellu") << 2 << ErpLines;
    }
    void routinesRunInOrder()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, lines);
        const WizardRun &run = m_runs[kind];
        QStringList seen;
        // Lines of no list are passed over, but a line of any of the three lists is collected
        // whatever the kind. A ledger line in kind 2, a missing line, a repeated one or a swapped
        // pair thus all break the comparison.
        for (const QString &line : run.log)
            if (ErpLines.contains(line) || LedgerLines.contains(line) || BookLines.contains(line))
                seen << line;
        QCOMPARE(seen, lines);
    }

    void everyExpectedValue_data()
    {
        // Kind and database travel as plain ints and are cast back in the test. Each expected
        // value becomes its own row, so one wrong column does not hide the others.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("database");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        for (const int kind : {1, 2})
            for (const auto &[database, rows] : expectedTargets(kind))
                for (const QStringList &row : rows)
                    QTest::addRow("kind %d %s %s %s", kind, qPrintable(row[0]), qPrintable(row[1]), qPrintable(row[2]))
                        << kind << int(database) << row[0] << row[1] << row[2] << row[3];
    }
    void everyExpectedValue()
    {
        QFETCH(int, kind);
        QFETCH(int, database);
        QFETCH(QString, table);
        QFETCH(QString, where);
        QFETCH(QString, column);
        QFETCH(QString, value);
        TNkAdConnection &target = m_runs[kind].target(NkTransferKind(database));
        // The transaction is closed before the comparison: QCOMPARE returns at a mismatch, and the
        // shared connection would otherwise stay inside a transaction for the rows that follow.
        target.StartTransaction();
        const QString stored = olderStoredValue(target, table, where, column);
        target.Commit();
        QCOMPARE(stored, value);
    }

    // The run ends with the structure update over the converted year and asks for the log-out.
    void updatesTheYearAndLogsOut_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("Quorvane") << 1;
        QTest::newRow("Dravellu") << 2;
    }
    void updatesTheYearAndLogsOut()
    {
        QFETCH(int, kind);
        WizardRun &run = m_runs[kind];
        // The dialog texts are printed on failure, as they tell why the form did not end accepted.
        QVERIFY2(run.accepted, qPrintable(run.shown.join(u'\n')));
        QVERIFY(run.loggedOut);
        QVERIFY(run.convertedYear > 0);
        // the time the run took
        QVERIFY2(!run.elapsed.trimmed().isEmpty(), qPrintable(run.elapsed));
        // the older routines' rows counted as the copy's are
        QVERIFY2(QString(run.rowsPosted).remove(QRegularExpression(u"[.,]"_s)).toInt() > 0, qPrintable(run.rowsPosted));
        // The report must name the very database the converted year uses, so the path is taken
        // from the open connection's own parameters and not built again here.
        QVERIFY2(run.updateReport.contains(run.target(NkTransferKind::PO).Params().Value(u"Database"_s)),
                 qPrintable(run.updateReport));
        QVERIFY(std::any_of(run.shown.cbegin(), run.shown.cend(),
                            [](const QString &text) { return text.startsWith(u"Veritabanı güncellemesi"_s); }));
    }
};

MERKAN_TEST_MAIN(TestUpgradeOlderWizard)
#include "tst_upgradeolderwizard.moc"
