// Users, branches and accountants whose deletion the database refuses.
#include "core/db/NkAdQuery.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two rows of the dataset, keys 1 and 2, saved through the module.
struct Rows
{
    // Belongs to the data module of the fixture, so the struct must not be used after the fixture
    // is gone.
    TNkAdQuery *ds;
    QString table;
    QString field; // edited on the other row
};

// Appends one row and posts it; values are set as text, and an error from Post reaches the caller.
void append(TNkAdQuery *ds, const QHash<QString, QString> &values)
{
    ds->Append();
    for (auto it = values.begin(); it != values.end(); ++it)
        ds->FieldByName(it.key()).SetAsString(it.value());
    ds->Post();
}

// Makes the two rows for the kind asked for; a kind other than user or branch gives accountants.
// The cursor is left on the second row.
Rows twoRows(DataModuleFixture &f, const QString &kind)
{
    TD_Genel &m = *f.module;
    if (kind == u"user"_s) {
        for (const QString &name : {u"ayse"_s, u"veli"_s})
            append(m.Personel_Ds, {{u"ADI"_s, name}, {u"SOYADI"_s, u"Yılmaz"_s}, {u"USERNAME"_s, name},
                                   {u"USERPWD"_s, u"1"_s}});
        return {m.Personel_Ds, u"PERSONEL"_s, u"SICIL_NO"_s};
    }
    if (kind == u"branch"_s) {
        const qint64 company = f.newCompany(u"ABC"_s);
        // The branch query is limited to one company, so its parameter has to be set before it is
        // opened.
        m.Sube_Ds->ParamByName(u"PARAM1"_s).SetValue(company);
        m.Sube_Ds->Open();
        for (const QString &code : {u"M1"_s, u"M2"_s})
            append(m.Sube_Ds, {{u"SUBE_KODU"_s, code}, {u"SUBE_ADI"_s, u"Şube "_s + code}});
        return {m.Sube_Ds, u"SUBE"_s, u"SUBE_ADI"_s};
    }
    m.Muhasebeci_Ds->Open();
    for (const QString &name : {u"Mali Müşavir"_s, u"Serbest Muhasebeci"_s})
        append(m.Muhasebeci_Ds, {{u"ADI_SOYADI"_s, name}});
    return {m.Muhasebeci_Ds, u"MUHASEBECI"_s, u"TELEFON"_s};
}

} // namespace

// One test runs for three datasets, since a refused deletion must leave each of them in the same
// state.
class TestDGenelSilinemeyen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void refusedDeletionKeepsTheRow_data();
    void refusedDeletionKeepsTheRow();
};

void TestDGenelSilinemeyen::refusedDeletionKeepsTheRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("user") << u"user"_s;
    QTest::newRow("branch") << u"branch"_s;
    QTest::newRow("accountant") << u"accountant"_s;
}

// Another program holds the row, so the deletion fails: the row stays in the
// list and in the database, the user's pictures stay, and saving another row
// afterwards deletes nothing.
void TestDGenelSilinemeyen::refusedDeletionKeepsTheRow()
{
    QFETCH(QString, kind);
    DataModuleFixture f;
    f.start();
    FakeUserForm userForm;
    FakeBranchForm branchForm;
    FakePictureStore pictures;
    f.module->PersonelForm = &userForm;
    f.module->SubeForm = &branchForm;
    f.module->ResimDeposu = &pictures;
    // The fakes are destroyed before the fixture, being declared after it. The guard is declared
    // later still, so it clears the module's pointers while the fakes exist, also when a check
    // returns early.
    const auto detach = qScopeGuard([&f] {
        f.module->PersonelForm = nullptr;
        f.module->SubeForm = nullptr;
        f.module->ResimDeposu = nullptr;
    });
    const Rows rows = twoRows(f, kind);
    TNkAdQuery *ds = rows.ds;
    // The first arg fills %1 with the table and leaves %2, which count.arg(1) or count.arg(2)
    // fills later with a key.
    const QString count = u"SELECT COUNT(*) FROM %1 WHERE BLKODU = %2"_s.arg(rows.table);
    QVERIFY(ds->Locate(u"BLKODU"_s, 1));
    // Adding the rows and moving the cursor may have recorded calls; only those of the deletion
    // count from here.
    pictures.calls.clear();

    f.dialogs->answer(NkDialogService::Yes);
    {
        // The update sets the key to itself, so it changes no value but keeps the row taken until
        // the block ends.
        HeldRow held(f.database.database(), u"UPDATE %1 SET BLKODU = BLKODU WHERE BLKODU = 1"_s.arg(rows.table));
        try {
            ds->Delete();
            QFAIL("the deletion went through");
        } catch (const NkError &error) {
            // The text checked is the database's own, which shows that the lock refused the
            // deletion and not some rule of the module.
            QVERIFY2(error.message().contains(u"concurrent update"_s), qPrintable(error.message()));
        }
        QVERIFY2(held.failure().isEmpty(), qPrintable(held.failure()));
    }
    QCOMPARE(f.scalar(count.arg(1)).toInt(), 1);
    // A deletion still waiting in the dataset would be sent with the next Post, which is the save
    // of row 2 below.
    QVERIFY(!ds->UpdatesPending());
    QCOMPARE(ds->State(), NkDataSetState::Browse);
    QCOMPARE(ds->RecordCount(), 2);
    QVERIFY(ds->Locate(u"BLKODU"_s, 1));
    QVERIFY(pictures.calls.filter(u"DosyaSil"_s).isEmpty());

    // the other row's save is only that save
    QVERIFY(ds->Locate(u"BLKODU"_s, 2));
    ds->Edit();
    // The same text fits SICIL_NO, SUBE_ADI and TELEFON, so one value serves the three kinds.
    ds->FieldByName(rows.field).SetAsString(u"0212"_s);
    ds->Post();
    QCOMPARE(f.scalar(count.arg(1)).toInt(), 1);
    QCOMPARE(f.scalar(u"SELECT %1 FROM %2 WHERE BLKODU = 2"_s.arg(rows.field, rows.table)).toString(), u"0212"_s);

    // tried again with the row free, the deletion goes through, the pictures with it
    QVERIFY(ds->Locate(u"BLKODU"_s, 1));
    // The question is asked again on the second try, so it needs an answer of its own.
    f.dialogs->answer(NkDialogService::Yes);
    ds->Delete();
    QCOMPARE(f.scalar(count.arg(1)).toInt(), 0);
    QCOMPARE(f.scalar(count.arg(2)).toInt(), 1);
    QCOMPARE(ds->RecordCount(), 1);
    // Only users have pictures; for branches and accountants the expected list is empty.
    QCOMPARE(pictures.calls.filter(u"DosyaSil"_s),
             kind == u"user"_s ? (QStringList{u"DosyaSil KP_PERSON1_1"_s, u"DosyaSil KP_PERSON2_1"_s})
                               : QStringList());
}

MERKAN_TEST_GUILESS_MAIN(TestDGenelSilinemeyen)
#include "tst_dgenel_silinemeyen.moc"
