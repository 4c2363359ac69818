// The structure update form killed between two working years' databases,
// inside the second one's item, or as its final text is to be shown: the next
// run ends with the final text of a run never killed, and no data move of the
// killed run runs twice.
#include "core/db/NkAdConnection.h"
#include "dblife/K_DBUpdateU.h"
#include "tests/dblife/UpdateFormSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/KilledChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QFile>
#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a run ends with: its final text and what the databases hold.
struct FormRunOutcome
{
    QString finalText;
    QStringList databases;
};

} // namespace

class TestUpdateFormKilled : public QObject
{
    Q_OBJECT

    TempProgramFolder m_program;
    QHash<bool, FormRunOutcome> m_neverKilled; // by "one year only"

    // The form's whole run here, every question answered Yes: the last text it showed.
    static QString lastTextOfRun(UpdateFormSite &site)
    {
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(NkDialogService::Yes);
        dialogs->answer(NkDialogService::Yes);
        site.form([] {})->NkWinButton1Click(nullptr);
        return dialogs->texts().value(dialogs->texts().size() - 1);
    }

    static FormRunOutcome runHere(UpdateFormSite &site)
    {
        const QString finalText = lastTextOfRun(site);
        return {finalText, site.outcome()};
    }

    // The record's count read through a column that divides by zero, and back.
    static void recordReadFails(const QString &database, bool fails)
    {
        auto connection = TestDatabase::connectionTo(database);
        connection->Open();
        dbRun(*connection, fails ? QStringList{u"ALTER TABLE DBUPDATE_ADIM ALTER CALISTIRILMAYAN TO SAKLI"_s,
                                               u"ALTER TABLE DBUPDATE_ADIM ADD CALISTIRILMAYAN COMPUTED BY (SAKLI / 0)"_s}
                                 : QStringList{u"ALTER TABLE DBUPDATE_ADIM DROP CALISTIRILMAYAN"_s,
                                               u"ALTER TABLE DBUPDATE_ADIM ALTER SAKLI TO CALISTIRILMAYAN"_s});
    }

    const FormRunOutcome &neverKilled(bool oneYear)
    {
        if (!m_neverKilled.contains(oneYear)) {
            UpdateFormSite site(oneYear);
            m_neverKilled.insert(oneYear, runHere(site));
        }
        return m_neverKilled[oneYear];
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"),
                            m_program.filePath(u"mtsFBPRC.azt"_s)));
    }

    // With `recordFailsOnce` the run after the killed one cannot read the
    // record it meets first (as when the connection drops or a lock refuses
    // it): it stops with the server's error, the record left as it is, and
    // the run after it is the one compared.
    void nextRunEndsAsARunNeverKilled_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("oneYear");
        QTest::addColumn<bool>("recordFailsOnce");
        QTest::newRow("between the years") << u"between"_s << false << false;
        QTest::newRow("inside the second year's item") << u"item"_s << false << false;
        QTest::newRow("at the final text") << u"final"_s << false << false;
        QTest::newRow("at the final text, one year only") << u"final"_s << true << false;
        QTest::newRow("between the years, the first record failing once") << u"between"_s << false << true;
        QTest::newRow("inside the second year's item, its record failing once") << u"item"_s << false << true;
    }
    void nextRunEndsAsARunNeverKilled()
    {
        QFETCH(QString, point);
        QFETCH(bool, oneYear);
        QFETCH(bool, recordFailsOnce);
        const FormRunOutcome &expected = neverKilled(oneYear);
        QVERIFY2(expected.finalText.contains(u"komut çalıştırılamadan bitti."_s), qPrintable(expected.finalText));

        UpdateFormSite site(oneYear);
        const ChildRun killed =
            runAndKill(QStringLiteral(MERKAN_UPDATEFORM_CHILD), {site.companyDatabase(), point}, 1);
        QVERIFY2(killed.killed && killed.printed == QStringList{u"stopped"_s}, qPrintable(killed.printed.join(u'\n')));
        // the server has seen the killed child's attachments go
        for (const QString &database : site.databases())
            QTRY_COMPARE_WITH_TIMEOUT(otherAttachments(database), 0, WorkWaitMs);

        if (recordFailsOnce) {
            // the record the next run takes up first: the first year's, kept until the final text,
            // or the one the second year's killed item left
            const QString first = site.databases().value(point == u"item" ? 1 : 0);
            recordReadFails(first, true);
            const QString stopped = lastTextOfRun(site);
            QVERIFY2(stopped.contains(u"divide by zero"_s), qPrintable(stopped));
            recordReadFails(first, false);
        }

        const FormRunOutcome next = runHere(site);
        QCOMPARE(next.finalText, expected.finalText);
        QCOMPARE(next.databases, expected.databases);
    }
};

MERKAN_TEST_MAIN(TestUpdateFormKilled)
#include "tst_updateformkilled.moc"
