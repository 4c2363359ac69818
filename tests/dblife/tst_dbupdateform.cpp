#include "controls/NKAlphaControl.h"
#include "core/NkDialogService.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/K_DBUpdateU.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const QString collation = u"PXW_TURK_CI_AI"_s;

// Small stand-ins for the module holders: the ERP's engine item repeats a
// column, so each ERP database logs one failed line.
NkScriptHolder holder(const QString &name)
{
    if (name == u"StrON")
        return {name, {{u"2"_s, {u"CREATE TABLE T_ON(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s,
                                 u"ALTER TABLE T_ON ADD A VARCHAR(10) COLLATE ***;"_s}}}};
    if (name == u"StrON_FB")
        return {name, {{u"8"_s, {u"ALTER TABLE T_ON ADD B INTEGER;"_s, u"ALTER TABLE T_ON ADD B INTEGER;"_s}}}};
    if (name == u"StrGM_FB")
        return {name, {{u"6"_s, {u"CREATE TABLE T_GM(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s}}}};
    return {name, {}};
}

QString readLog(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

class TestDbUpdateForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_company.create();
        m_company.configure(m_sirketDB);
        m_sirketDB.Open();
    }

    void cleanup() { dbRun(m_sirketDB, {u"DELETE FROM SIRKET_YIL"_s, u"DELETE FROM SIRKET"_s}); }

    void updatesEveryYearOfTheActiveCompanies()
    {
        const QString root = TestDatabase::folder() + u"/dbu_"_s + QUuid::createUuid().toString(QUuid::Id128);
        dbRun(m_sirketDB, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, AKTIF, VERIYOLU_KUL, VERIYOLU) VALUES "
                           "(1, 'ABC', 1, 1, '%1')"_s.arg(root),
                           u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, AKTIF, VERIYOLU_KUL, VERIYOLU) VALUES "
                           "(2, 'PAS', 0, 1, '%1')"_s.arg(root),
                           u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (10, 1, 2026)"_s,
                           u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (11, 1, 2025)"_s,
                           u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (12, 2, 2026)"_s});
        TempProgramFolder program;
        writeFirebirdCreationArchive(program.path());
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), program.filePath(u"mtsFBPRC.azt"_s)));
        const QStringList databases{root + u"/ABC/2025/PELMAR.FDB"_s, root + u"/ABC/2026/PELMAR.FDB"_s,
                                    root + u"/ABC/2026/GMUHASEBE.FDB"_s, root + u"/PAS/2026/PELMAR.FDB"_s};
        for (const QString &file : databases) {
            openFolderToServer(QFileInfo(file).path(), root);
            const QString part = QFileInfo(file).completeBaseName().toLower() + u"db"_s;
            NkDatabaseCreator(testCreationSettings(program.path()))
                .VeritabaniOlustur(file, {}, {}, part, u"WIN1254"_s, collation, {});
        }

        TNkGenelCmp genel;
        genel.DBCollate = collation;
        genel.DBCharSet = u"WIN1254"_s;
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(NkDialogService::Yes);
        dialogs->answer(NkDialogService::Yes);
        TK_DBUpdateF form(genel, m_sirketDB);
        QStringList calls;
        form.BagliKullaniciSayisi = [] { return 3; };
        form.AktifKullanicilarDevam = [&] { calls << u"users"_s; return true; };
        form.SunucuAktifAyarla = [&](bool on) { calls << (on ? u"on"_s : u"off"_s); };
        form.Holder = holder;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.findChild<TsBitBtnNK *>(u"NkWinButton1"_s), Qt::LeftButton);

        QCOMPARE(calls, (QStringList{u"users"_s, u"off"_s, u"on"_s}));
        QVERIFY(!form.isVisible());
        const QString logFolder = nkUpdateLogFolder(program.path(), dbtFirebird);
        const QStringList texts = dialogs->texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.last(), nkUpdateFinalMessage(2, logFolder));

        const QList<int> versions{8, 8, 6, 0};
        for (qsizetype i = 0; i < databases.size(); ++i) {
            auto connection = TestDatabase::connectionTo(databases[i]);
            connection->Open();
            QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toInt(),
                     versions[i]);
        }
        const QString erpLog = readLog(logFolder + u"ABC_2025_PELMAR.Log"_s);
        QVERIFY(erpLog.contains(u"Update Database Version : 2 ("_s));
        QVERIFY(erpLog.contains(u"   ALTER TABLE T_ON ADD A VARCHAR(10) COLLATE PXW_TURK_CI_AI; : OK..."_s));
        QCOMPARE(erpLog.count(u"   ALTER TABLE T_ON ADD B INTEGER; : OK..."_s), 1);
        QVERIFY(readLog(logFolder + u"ABC_2026_GMUHASEBE.Log"_s).contains(u"Update Database Version : 6 ("_s));
        QVERIFY(!QFile::exists(logFolder + u"PAS_2026_PELMAR.Log"_s));
        QDir(root).removeRecursively();
    }

    // A refused question or an empty year table stops the run before or
    // right after the servers go off; the button stays disabled.
    void stopsEarly_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("withYear");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("lastText");
        QTest::newRow("refused") << int(NkDialogService::No) << true << QStringList{}
                                 << u"Bu işlemi yapmadan önce diğer kullanıcıların bağlı olmadıklarından emin olun!.."_s;
        QTest::newRow("no years") << int(NkDialogService::Yes) << false << QStringList{u"off"_s, u"on"_s}
                                  << u"Şirket kaydı yapılmamış"_s;
    }

    void stopsEarly()
    {
        QFETCH(int, answer);
        QFETCH(bool, withYear);
        QFETCH(QStringList, calls);
        QFETCH(QString, lastText);
        if (withYear)
            dbRun(m_sirketDB, {u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (10, 1, 2026)"_s});
        TempProgramFolder program;
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(answer);
        dialogs->answer(answer);
        TK_DBUpdateF form(genel, m_sirketDB);
        QStringList seen;
        form.SunucuAktifAyarla = [&](bool on) { seen << (on ? u"on"_s : u"off"_s); };
        form.show();
        auto *button = form.findChild<TsBitBtnNK *>(u"NkWinButton1"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(seen, calls);
        QVERIFY(!button->isEnabled());
        QVERIFY(form.isVisible());
        QStringList shown = dialogs->texts();
        for (const ScriptedDialogs::Balloon &balloon : dialogs->balloons())
            shown << balloon.text;
        QVERIFY2(shown.join(u'|').contains(lastText), qPrintable(shown.join(u'|')));
    }

private:
    CompanyDatabase m_company;
    TNkAdConnection m_sirketDB;
};

MERKAN_TEST_MAIN(TestDbUpdateForm)
#include "tst_dbupdateform.moc"
