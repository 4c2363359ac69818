/*
 * Checks how invoices, dispatch notes, orders and quotations are carried from the older database
 * into the ERP target. initTestCase() runs the ERP routines in their order up to the quotations
 * and keeps the target, the log and the problem list, which the tests of columns, values and
 * generators then read. The code tables are checked on plain values, and the test with many linked
 * dispatch notes fills databases of its own, so its rows never mix with the shared ones.
 */
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderCodes.h"
#include "dblife/NkUpgradeOlderDocumentTypes.h"
#include "dblife/NkUpgradeOlderDocuments.h"
#include "dblife/NkUpgradeOlderRoutines.h"
#include "dblife/NkUpgradeOlderTransfer.h"
#include "tests/dblife/OlderProductChecks.h"
#include "tests/dblife/OlderProductExpected.h"
#include "tests/dblife/OlderProductSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using DocumentCode = std::optional<int> (*)(const QVariant &);

// Every routine of the ERP module up to and including the documents, in their order, each after its log line.
void runUpToTheDocuments(NkUpgradeCopy &copy)
{
    // One transfer object serves all routines, from the first up to the quotations.
    NkUpgradeOlderTransfer transfer(copy);
    for (const NkOlderRoutine &routine : NkUpgradeOlderRoutines::Order()) {
        if (routine.module != u"OM"_s)
            continue;
        // The routine is called directly, so its log line is written here, before it runs.
        // listedLoggedAndGenerators() counts these lines.
        copy.Logla(routine.logLine);
        routine.run(transfer);
        // The check comes after the call, so the quotations are still transferred. The end is
        // found by name: if the routine were renamed, the loop would go on through the rest of the
        // module and the step count of 19 would no longer match.
        if (routine.name == u"TeklifAktar"_s)
            return;
    }
}

// A step of 0 reads the generator without moving it, so asking does not disturb later checks.
qint64 generator(TNkAdConnection &target, const QString &name)
{
    return dbScalar(target, u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toLongLong();
}

} // namespace

// Lets the function pointer travel through the test table; the macro has to stand at global scope.
Q_DECLARE_METATYPE(DocumentCode)

class TestUpgradeOlderDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<OlderProductSite> m_site;
    std::unique_ptr<TNkAdConnection> m_source;
    std::unique_ptr<TNkAdConnection> m_erp;
    QStringList m_log;
    QList<NkTransferProblem> m_problems;

    // Shared by both copies made in this class, so the small run and the full one work with the
    // same currency symbol and year.
    static void settings(NkUpgradeCopy &copy)
    {
        copy.kpbSimgesi = u"TL"_s;
        copy.row.cYili = u"2024"_s;
    }

private Q_SLOTS:
    void codeTables_data()
    {
        QTest::addColumn<DocumentCode>("code");
        // QVariant, because the old values differ in type: invoice states are numbers, the other
        // flags are texts, and one row passes a null value.
        QTest::addColumn<QVariant>("old");
        QTest::addColumn<int>("expected"); // 0: no code
        namespace C = NkUpgradeOlderCodes;
        // The new invoice state is the old one plus 1, from 0 to 5: 3 becomes 4 and 5 becomes 6.
        // Values just outside, 6 and -1, have no code.
        QTest::newRow("invoice 0") << DocumentCode(C::FaturaDurumu) << QVariant(0) << 1;
        QTest::newRow("invoice 3") << DocumentCode(C::FaturaDurumu) << QVariant(3) << 4;
        QTest::newRow("invoice 5") << DocumentCode(C::FaturaDurumu) << QVariant(5) << 6;
        QTest::newRow("invoice 6") << DocumentCode(C::FaturaDurumu) << QVariant(6) << 0;
        QTest::newRow("invoice -1") << DocumentCode(C::FaturaDurumu) << QVariant(-1) << 0;
        QTest::newRow("dispatch note in") << DocumentCode(C::IrsaliyeDurumu) << QVariant(u"1"_s) << 2;
        QTest::newRow("dispatch note out") << DocumentCode(C::IrsaliyeDurumu) << QVariant(u"0"_s) << 1;
        // the order's flag is read the other way round
        QTest::newRow("order 0") << DocumentCode(C::SiparisTuru) << QVariant(u"0"_s) << 2;
        QTest::newRow("order other") << DocumentCode(C::SiparisTuru) << QVariant(u"1"_s) << 1;
        QTest::newRow("quotation 1") << DocumentCode(C::TeklifTuru) << QVariant(u"1"_s) << 2;
        QTest::newRow("quotation other") << DocumentCode(C::TeklifTuru) << QVariant() << 1;
        // No formula fits here: 1, 2 and 3 become 2, 5 and 3, and an empty text counts as 1. The
        // quotation states below follow another table, where 4 has no code.
        QTest::newRow("order state 1") << DocumentCode(C::SiparisDurumu) << QVariant(u"1"_s) << 2;
        QTest::newRow("order state 2") << DocumentCode(C::SiparisDurumu) << QVariant(u"2"_s) << 5;
        QTest::newRow("order state 3") << DocumentCode(C::SiparisDurumu) << QVariant(u"3"_s) << 3;
        QTest::newRow("order state empty") << DocumentCode(C::SiparisDurumu) << QVariant(u""_s) << 1;
        QTest::newRow("quotation state 0") << DocumentCode(C::TeklifDurumu) << QVariant(u"0"_s) << 1;
        QTest::newRow("quotation state 1") << DocumentCode(C::TeklifDurumu) << QVariant(u"1"_s) << 4;
        QTest::newRow("quotation state 2") << DocumentCode(C::TeklifDurumu) << QVariant(u"2"_s) << 2;
        QTest::newRow("quotation state 3") << DocumentCode(C::TeklifDurumu) << QVariant(u"3"_s) << 5;
        QTest::newRow("quotation state 4") << DocumentCode(C::TeklifDurumu) << QVariant(u"4"_s) << 0;
    }
    void codeTables()
    {
        QFETCH(DocumentCode, code);
        QFETCH(QVariant, old);
        QFETCH(int, expected);
        // A missing code is compared as 0. That works as long as 0 is not a real code in these
        // tables; a function that returned 0 itself would look the same.
        QCOMPARE(code(old).value_or(0), expected);
    }

    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_site = std::make_unique<OlderProductSite>();
        m_source = m_site->source(true);
        m_erp = m_site->target(u"pelmardb"_s);
        // The copy ends with this function, so the log and the problems are stored in members for
        // the tests that follow.
        NkUpgradeCopy copy(m_site->genel, *m_source, *m_erp);
        settings(copy);
        runUpToTheDocuments(copy);
        m_log = copy.Log();
        m_problems = copy.Problems();
    }

    // The connections are released before the site they came from.
    void cleanupTestCase()
    {
        m_source.reset();
        m_erp.reset();
        m_site.reset();
    }

    // Every column the routines write, the columns the links set and the
    // generators they move are in a target made by the creation text and the module scripts.
    void everyColumnAndGeneratorIsInTheTarget()
    {
        QList<NkOlderTable> tables = NkUpgradeOlderDocuments::Mappings();
        // The links set these columns on movement rows that belong to other routines, so they are
        // added by hand to the documents' own mappings.
        tables << NkOlderTable{u"CARIHR"_s, {{u"ENTEGRASYON"_s, {}, NkOlderForm::LookedUp},
                                             {u"FATURA_DURUMU"_s, {}, NkOlderForm::LookedUp}}}
               << NkOlderTable{u"STOKHR"_s, {{u"ENTEGRASYON"_s, {}, NkOlderForm::LookedUp}}};
        QCOMPARE(olderMissingColumns(*m_erp, tables), QStringList());
        // The name is compared as text with the system table, where Firebird keeps unquoted names
        // in upper case, so a name in another spelling would count as missing.
        for (const NkOlderDocumentType *type : NkUpgradeOlderDocumentTypes::All())
            for (const auto &[table, name] : type->Generators())
                QVERIFY2(dbScalar(*m_erp, u"SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME='%1'"_s
                                              .arg(name))
                                 .toInt()
                             == 1,
                         qPrintable(name));
    }

    void documentValues_data() { olderExpectedRows(OlderProductExpected::Documents()); }
    void documentValues() { olderCheck(*m_erp); }

    // Codes outside their tables and stock codes of two cards are listed; the
    // routines' log lines come in their order; the generators are past the keys.
    void listedLoggedAndGenerators()
    {
        // Out-of-table states and ambiguous stock codes are paired with a row that must stay
        // unlisted, so listing everything would not pass.
        QVERIFY(olderListed(m_problems, u"FATURA"_s, u"2"_s, u"FATURA_DURUMU"_s));
        QVERIFY(!olderListed(m_problems, u"FATURA"_s, u"1"_s, u"FATURA_DURUMU"_s));
        QVERIFY(olderListed(m_problems, u"TEKLIF"_s, u"2"_s, u"TEKLIF_DURUMU"_s));
        QVERIFY(olderListed(m_problems, u"FATURA_SERINO"_s, u"2"_s, u"BLSTKODU"_s));
        QVERIFY(!olderListed(m_problems, u"FATURA_SERINO"_s, u"1"_s, u"BLSTKODU"_s));
        // The pattern is tied to the end of the line, which leaves count lines and other messages
        // out. The 19 steps are numbered from 0, so mid(15) holds exactly the four document
        // routines.
        const QStringList steps = m_log.filter(QRegularExpression(u" Aktarımı yapılıyor$"_s));
        QCOMPARE(steps.size(), 19);
        QCOMPARE(steps.mid(15),
                 QStringList({u"Fatura Aktarımı yapılıyor"_s, u"İrsaliye Aktarımı yapılıyor"_s,
                              u"Sipariş Aktarımı yapılıyor"_s, u"Teklif Aktarımı yapılıyor"_s}));
        // Each number is the least the generator may stand at after the run, not its exact value;
        // a lower one could give out a key already in use.
        const QList<QPair<QString, qint64>> generators{
            {u"FATURA_GEN"_s, 2},         {u"FATURAMS_GEN"_s, 2},    {u"FATURAHR_GEN"_s, 12},
            {u"FATURA_KUR_GEN"_s, 3},     {u"FATURA_KDV_GEN"_s, 1},  {u"FATURA_SERINO_GEN"_s, 3},
            {u"IRSALIYEMS_GEN"_s, 2},     {u"IRSALIYEHR_GEN"_s, 21}, {u"IRSALIYE_SERINO_GEN"_s, 1},
            {u"SIPARISMS_GEN"_s, 2},      {u"SIPARISHR_GEN"_s, 30},  {u"SIPARIS_SERINO_GEN"_s, 1},
            {u"TEKLIFMS_GEN"_s, 2},       {u"TEKLIFHR_GEN"_s, 40},   {u"TEKLIF_KDV_GEN"_s, 1},
            {u"TEKLIF_ODEME_GEN"_s, 1}};
        for (const auto &[name, least] : generators)
            QVERIFY2(generator(*m_erp, name) >= least, qPrintable(name));
    }

    // 2,500 dispatch notes each linked to its movement: every link written.
    void manyLinkedDispatchNotes()
    {
        constexpr int count = 2500;
        // A source without rows and a new target, so that keys 1 to 2500 can be inserted without
        // meeting existing ones.
        auto source = m_site->source(false);
        auto target = m_site->target(u"pelmardb"_s);
        // each key in every column of the statement
        const auto insertKeys = [](TNkAdConnection &connection, const QString &sql) {
            // All rows go in as one transaction, which spares a commit for each of the 2500
            // inserts.
            connection.StartTransaction();
            // The list repeats the key once for every question mark. For key 7 the dispatch note
            // gets 7 both as its own key and as its movement, and the movement has key 7 as well.
            for (int key = 1; key <= count; ++key)
                nkRunBound(connection, sql, QVariantList(sql.count(u'?'), key));
            connection.Commit();
        };
        insertKeys(*source, u"INSERT INTO IRSALIYE (BLIRKODU, BLCHKODU1) VALUES (?, ?)"_s);
        insertKeys(*target, u"INSERT INTO CARIHR (BLKODU) VALUES (?)"_s);
        NkUpgradeCopy copy(m_site->genel, *source, *target);
        settings(copy);
        {
            // Only the dispatch note routine runs, since the movements it links to were inserted
            // directly. The transfer ends with the block, before the results are counted.
            NkUpgradeOlderTransfer transfer(copy);
            NkUpgradeOlderDocuments::IrsaliyeAktar(transfer);
        }
        // As both keys are equal, movement 7 must hold IRS_7. A link that is missing or written to
        // the wrong movement lowers the count, so this checks each pair and not just the number of
        // links.
        QCOMPARE(dbScalar(*target, u"SELECT COUNT(*) FROM CARIHR WHERE ENTEGRASYON='IRS_' || BLKODU"_s).toInt(), count);
        QCOMPARE(dbScalar(*target, u"SELECT COUNT(*) FROM IRSALIYE"_s).toInt(), count);
    }
};

MERKAN_TEST_MAIN(TestUpgradeOlderDocuments)
#include "tst_upgradeolderdocuments.moc"
