/*
 * Checks the folder routines and the text lookup of TNkGenelCmp. QtTest runs a slot once for each
 * row its _data partner declares, and QFETCH reads that row back by column name. The folder tests
 * build a TempProgramFolder before the component is asked for a path, since the expected paths
 * start from it. The lookup tests touch no folder and install no translator, so they see the
 * escape handling alone.
 */
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

using FolderRoutine = QString (TNkGenelCmp::*)() const;
// Lets a pointer to a member routine travel as a test column, so that one test body serves all the
// folder routines.
Q_DECLARE_METATYPE(FolderRoutine)

class TstFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foldersUnderTheProgramFolder_data()
    {
        QTest::addColumn<FolderRoutine>("routine");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("created");
        // The typed parameters matter: {} arrives as an empty QString and a member address as
        // FolderRoutine, matching the column types QTest checks.
        const auto row = [](const char *name, FolderRoutine routine, const QString &user, const QString &relative,
                            bool created) { QTest::newRow(name) << routine << user << relative << created; };
        row("program", &TNkGenelCmp::ProgramDizini, {}, u""_s, true);
        row("data", &TNkGenelCmp::DataDizini, {}, u"Settings/"_s, true);
        row("ini", &TNkGenelCmp::IniDizini, {}, u"Settings/Ini/"_s, true);
        row("ini of a user", &TNkGenelCmp::IniDizini, u"AHMET"_s, u"Settings/Ini/AHMET/"_s, true);
        row("form settings", &TNkGenelCmp::FormAyarDizini, {}, u"Settings/Ini/FormSetting/"_s, true);
        row("grid of a user", &TNkGenelCmp::GridDizini, u"U"_s, u"Settings/Ini/U/Grid/"_s, true);
        row("shortcuts", &TNkGenelCmp::KisayolDizini, {}, u"Settings/Ini/ShortCuts/"_s, true);
        // Without a user the temp path takes ADMIN as its user part; with user U it becomes
        // TEMP/U/.
        row("temp", &TNkGenelCmp::TempDizini, {}, u"TEMP/ADMIN/"_s, true);
        row("temp of a user", &TNkGenelCmp::TempDizini, u"U"_s, u"TEMP/U/"_s, true);
        row("temp files", &TNkGenelCmp::TempFileDizini, {}, u"TEMP/ADMIN/FileTemp/"_s, true);
    }

    void foldersUnderTheProgramFolder()
    {
        QFETCH(FolderRoutine, routine);
        QFETCH(QString, user);
        QFETCH(QString, relative);
        QFETCH(bool, created);
        TempProgramFolder program;
        TNkGenelCmp cmp;
        cmp.KullaniciAdi = user;
        const QString path = (cmp.*routine)();
        // The relative part is appended without a separator, so program.path() has to end in a
        // slash itself.
        QCOMPARE(path, program.path() + relative);
        QCOMPARE(QFileInfo(path).isDir(), created);
    }

    void utilsIsBesideTheProgramFolderAndNotCreated()
    {
        TempProgramFolder suite;
        QDir().mkpath(suite.filePath(u"Program"_s));
        // Moves the program folder one level down, so that its sibling Utils still falls inside
        // the temporary folder: suite/Program gives suite/Utils/.
        qputenv(platform::ProgramFolderVariable, suite.filePath(u"Program"_s).toUtf8());
        TNkGenelCmp cmp;
        QCOMPARE(cmp.UtilsDizini(), suite.path() + u"Utils/"_s);
        QVERIFY(!QFileInfo::exists(suite.path() + u"Utils"_s));
    }

    void userNamesNeverLeadOutside_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("parent") << u".."_s;
        // Under Settings/Ini/ this name would climb to Settings/x, out of the folder meant for
        // users.
        QTest::newRow("slash") << u"a/../../x"_s;
        QTest::newRow("backslash") << u"a\\b"_s;
    }

    void userNamesNeverLeadOutside()
    {
        QFETCH(QString, user);
        TempProgramFolder program;
        TNkGenelCmp cmp;
        cmp.KullaniciAdi = user;
        QVERIFY_THROWS_EXCEPTION(NkError, cmp.IniDizini());
        QVERIFY_THROWS_EXCEPTION(NkError, cmp.TempDizini());
    }

    void uncreatableFolderRaises()
    {
        TempProgramFolder program;
        // A plain file named Settings makes it impossible to create Settings/Ini/ below it.
        program.writeFile(u"Settings"_s, "a file where the folder belongs");
        TNkGenelCmp cmp;
        try {
            cmp.IniDizini();
            // Reached only if no exception came; QFAIL records the failure and leaves the slot.
            QFAIL("no error");
        } catch (const NkError &error) {
            QVERIFY(error.message().startsWith(u"Unable to create directory"_s));
        }
    }

    void lookupWithoutTranslatorResolvesEscapesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // ^M turns into a full CR LF pair, not a lone line feed.
        QTest::newRow("line break") << u"Birinci^MIkinci"_s << u"Birinci\r\nIkinci"_s;
        QTest::newRow("apostrophe") << u"Pelmar^Tın"_s << u"Pelmar'ın"_s;
        QTest::newRow("accelerator kept") << u"&Kaydet"_s << u"&Kaydet"_s;
        QTest::newRow("empty") << u""_s << u""_s;
    }

    void lookupWithoutTranslatorResolvesEscapesOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TNkGenelCmp cmp;
        QCOMPARE(cmp._(text), expected);
        QCOMPARE(DilCevir(text), expected);
        QVERIFY(cmp.TurkceAraYuz());
    }

    void keyFormsOfTheLookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // CR LF counts as one line end, so it gives a single ^M, just as a lone CR or LF does.
        QTest::newRow("line ends") << u"a\r\nb\rc\nd"_s << u"a^Mb^Mc^Md"_s;
        // The key form drops the ampersands that the lookup itself keeps in its answer.
        QTest::newRow("every accelerator") << u"&A&B"_s << u"AB"_s;
        QTest::newRow("apostrophe, equals kept") << u"x'=y"_s << u"x^T=y"_s;
    }

    void keyFormsOfTheLookup()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(TNkGenelCmp::LangStrEncode(text), key);
    }
};

MERKAN_TEST_GUILESS_MAIN(TstFolders)
#include "tst_folders.moc"
