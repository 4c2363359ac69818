/*
 * Checks what closing a form does when its data sets hold unsaved edits. Each test ties the tables
 * of a CardForm to its window with nkCloseQueryDataSets, queues answers in the scripted dialogs
 * and calls close(). The result is read from the window's visibility, the state of the tables, the
 * questions shown and the errors that reached the reporter. Answers must be queued before close(),
 * because the question comes up inside that call.
 */
#include "controls/NkCloseQuery.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/db/NkMemTable.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using D = NkDialogService;

namespace {

const QString SaveQuestion = u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s;

// A card form over a master and a detail table, each with one saved row.
struct CardForm
{
    QWidget form;
    TNkMemTable master;
    TNkMemTable detail;

    CardForm()
    {
        // Posting the row leaves both tables in Browse, so a test starts with nothing to save
        // until it calls change().
        for (TNkMemTable *table : {&master, &detail}) {
            table->CreateField(u"ADI"_s, NkDataType::String, 20);
            table->Open();
            table->Append();
            table->FieldByName(u"ADI"_s).SetValue(u"Eski"_s);
            table->Post();
        }
        // Shown so that isVisible() afterwards tells a refused close from an accepted one.
        form.show();
    }

    // Leaves the table in Insert or Edit without posting, which is the state the close question
    // reacts to.
    static void change(TNkMemTable &table, bool inserting)
    {
        inserting ? table.Append() : table.Edit();
        table.FieldByName(u"ADI"_s).SetValue(u"Yeni"_s);
    }
};

} // namespace

class TstCloseQuery : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TNkGenelCmp> m_cmp;
    QStringList m_reported;
    std::function<void(const NkErrorReport &)> m_previousReporter;

private Q_SLOTS:
    void init()
    {
        m_dialogs = ScriptedDialogs::install();
        m_cmp = std::make_unique<TNkGenelCmp>();
        m_reported.clear();
        // The reporter is global and this one captures the test object, so the former one is kept
        // and put back in cleanup().
        m_previousReporter =
            nkInstallErrorReporter([this](const NkErrorReport &report) { m_reported << report.message; });
    }

    void cleanup()
    {
        nkInstallErrorReporter(m_previousReporter);
        m_cmp.reset();
        nkInstallDialogs(nullptr);
        m_dialogs.reset();
    }

    void browsingFormClosesWithoutAsking()
    {
        CardForm card;
        nkCloseQueryDataSets(&card.form, *m_cmp, {&card.master, &card.detail});
        QVERIFY(card.form.close());
        QVERIFY(!card.form.isVisible());
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void cancelKeepsTheFormOpenUntilAnswered_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<int>("secondAnswer");
        QTest::addColumn<QString>("saved");
        QTest::newRow("edit, then no") << false << int(D::No) << u"Eski"_s;
        QTest::newRow("edit, then yes") << false << int(D::Yes) << u"Yeni"_s;
        // Answering no drops the new row and the cursor is back on the saved one, hence "Eski".
        // With yes the current row is the inserted one, hence "Yeni".
        QTest::newRow("insert, then no") << true << int(D::No) << u"Eski"_s;
        QTest::newRow("insert, then yes") << true << int(D::Yes) << u"Yeni"_s;
    }

    void cancelKeepsTheFormOpenUntilAnswered()
    {
        QFETCH(bool, inserting);
        QFETCH(int, secondAnswer);
        QFETCH(QString, saved);
        CardForm card;
        nkCloseQueryDataSets(&card.form, *m_cmp, {&card.master});
        CardForm::change(card.master, inserting);
        // Edit or Insert depending on the data row; Cancel must leave exactly this state.
        const NkDataSetState editing = card.master.State();

        m_dialogs->answer(D::Cancel);
        QVERIFY(!card.form.close());
        QVERIFY(card.form.isVisible());
        QCOMPARE(card.master.State(), editing);

        m_dialogs->answer(secondAnswer);
        QVERIFY(card.form.close());
        QVERIFY(!card.form.isVisible());
        QCOMPARE(card.master.State(), NkDataSetState::Browse);
        QCOMPARE(card.master.FieldByName(u"ADI"_s).AsString(), saved);
        // The refused close and the accepted one each ask once, so a cancel is not remembered as
        // an answer.
        QCOMPARE(m_dialogs->texts(), (QStringList{SaveQuestion, SaveQuestion}));
    }

    void eachEditedDataSetIsAskedInTurn()
    {
        CardForm card;
        nkCloseQueryDataSets(&card.form, *m_cmp, {&card.master, &card.detail});
        CardForm::change(card.master, false);
        CardForm::change(card.detail, true);

        // Answers are used in the order of the data sets: Yes posts the master, then Cancel on the
        // detail stops the close. The master's post is not undone by that.
        m_dialogs->answer(D::Yes);
        m_dialogs->answer(D::Cancel);
        QVERIFY(!card.form.close());
        QCOMPARE(card.master.State(), NkDataSetState::Browse);
        QCOMPARE(card.master.FieldByName(u"ADI"_s).AsString(), u"Yeni"_s);
        QCOMPARE(card.detail.State(), NkDataSetState::Insert);

        m_dialogs->answer(D::Yes);
        QVERIFY(card.form.close());
        // The saved row plus the inserted one. The second close asks about the detail alone, as
        // the master is back in Browse, which makes three questions in all.
        QCOMPARE(card.detail.RecordCount(), 2);
        QCOMPARE(m_dialogs->texts().size(), 3);
    }

    void failedPostKeepsTheFormOpen_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("check stops the post") << true;
        QTest::newRow("post raises") << false;
    }

    void failedPostKeepsTheFormOpen()
    {
        QFETCH(bool, silent);
        CardForm card;
        // In the silent case MesajBilgiExit has to leave the hook by itself. If it returned, the
        // throw below would run and "write failed" would show up in m_reported.
        card.master.BeforePost = [this, silent](NkDataSet &) {
            if (silent)
                m_cmp->MesajBilgiExit(true, u"Eksik/Geçersiz bilgi girişi : Adı"_s, 1);
            throw NkError(u"write failed"_s);
        };
        nkCloseQueryDataSets(&card.form, *m_cmp, {&card.master});
        CardForm::change(card.master, false);

        m_dialogs->answer(D::Yes);
        QVERIFY(!card.form.close());
        QVERIFY(card.form.isVisible());
        // The typed values are still in the edit buffer, so the user can correct them and try
        // again.
        QCOMPARE(card.master.State(), NkDataSetState::Edit);
        QCOMPARE(m_reported, silent ? QStringList() : QStringList{u"write failed"_s});
    }
};

MERKAN_TEST_MAIN(TstCloseQuery)
#include "tst_closequery.moc"
