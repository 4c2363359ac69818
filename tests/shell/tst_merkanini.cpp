/*
 * Checks how the settings of merkan.ini are declared, saved, read back and converted. A TNkStorage
 * is built from MerkanIni::StoredValues(), given a file name where a file is needed, and then
 * saved or restored. The MerkanIni functions read and write single keys on it, and some also read
 * from the plain lines of a file. Each test builds its own stores, so no values pass between tests
 * except through a file.
 */
#include "controls/NkStorage.h"
#include "core/text/NkTextFile.h"
#include "shell/MerkanIniKeys.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The keys of merkan.ini with their declared values.
class TestMerkanIni : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Without a file every key has its declared value.
    void missingFileGivesTheDeclaredValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Takes one case per declared key, so a key added to the table is covered without a change
        // here.
        for (const MerkanIniKey &key : MerkanIni::Keys)
            QTest::newRow(key.name) << QString::fromUtf8(key.name) << QString::fromUtf8(key.declaredValue);
    }
    void missingFileGivesTheDeclaredValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        TempProgramFolder folder;
        TNkStorage store(MerkanIni::StoredValues());
        // Nothing in this test writes the file, so RestoreValues() finds no stored values.
        store.SetFileName(folder.filePath(u"Settings/Ini/merkan.ini"_s));
        store.RestoreValues();
        QCOMPARE(store.GetValue(key), value);
    }

    // A first save writes every declared key in order; encoded keys are
    // scrambled in the file.
    void firstSaveWritesEveryKey()
    {
        TempProgramFolder folder;
        const QString file = folder.filePath(u"merkan.ini"_s);
        TNkStorage store(MerkanIni::StoredValues());
        store.SetFileName(file);
        // The known word gives the last check on the file's lines something to search for.
        MerkanIni::Set(store, MerkanIni::OL_PASS, u"centre"_s);
        store.SaveValues();
        const QStringList lines = QString::fromUtf8(folder.readFile(u"merkan.ini"_s)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        // The extra line is the section header. SkipEmptyParts drops the empty piece after the
        // final line break, which would otherwise count as a line.
        QCOMPARE(lines.size(), int(MerkanIni::Keys.size()) + 1);
        QCOMPARE(lines.first(), u"[NkStored]"_s);
        // Line i + 1 belongs to key i because of the header. The part before the first '=' is the
        // name, so PORT=3055 gives PORT.
        for (size_t i = 0; i < MerkanIni::Keys.size(); ++i)
            QCOMPARE(lines[int(i) + 1].section(u'=', 0, 0), QString::fromUtf8(MerkanIni::Keys[i].name));
        QVERIFY(lines.contains(u"PORT=3055"_s));
        QVERIFY(!lines.join(u'\n').contains(u"centre"_s));

        // Uses a fresh store, so the word can only come from the file and the scrambling is shown
        // to be reversible.
        TNkStorage again(MerkanIni::StoredValues());
        again.SetFileName(file);
        again.RestoreValues();
        QCOMPARE(MerkanIni::Text(again, MerkanIni::OL_PASS), u"centre"_s);
    }

    void flagsAndNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("number");
        // The -1 is the fallback handed to Number() below, returned for text that is not a number.
        // " 3056 " shows that blanks around the digits are accepted.
        QTest::newRow("True") << u"True"_s << true << -1;
        QTest::newRow("TRUE") << u"TRUE"_s << true << -1;
        QTest::newRow("false") << u"false"_s << false << -1;
        QTest::newRow("number") << u" 3056 "_s << false << 3056;
    }
    void flagsAndNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QFETCH(int, number);
        TNkStorage store(MerkanIni::StoredValues());
        MerkanIni::Set(store, MerkanIni::AUTOHIDE, text);
        QCOMPARE(MerkanIni::Flag(store, MerkanIni::AUTOHIDE), flag);
        QCOMPARE(MerkanIni::Number(store, MerkanIni::AUTOHIDE, -1), number);
    }

    // The remembered password is kept sealed; one written before the sealing
    // is read as it stands.
    void protectedValues()
    {
        // Makes QStandardPaths use its test locations instead of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        TNkStorage store(MerkanIni::StoredValues());
        MerkanIni::SetProtected(store, MerkanIni::ADMINPWD, u"parola"_s);
        QVERIFY(!MerkanIni::Text(store, MerkanIni::ADMINPWD).contains(u"parola"_s));
        QCOMPARE(MerkanIni::ProtectedText(store, MerkanIni::ADMINPWD), u"parola"_s);
        // Set() skips the sealing, which puts a plain value in the key as an older file would hold
        // it.
        MerkanIni::Set(store, MerkanIni::ADMINPWD, u"eski"_s);
        QCOMPARE(MerkanIni::ProtectedText(store, MerkanIni::ADMINPWD), u"eski"_s);
        // An empty password is stored as an empty text, not as a sealed one.
        MerkanIni::SetProtected(store, MerkanIni::ADMINPWD, {});
        QCOMPARE(MerkanIni::Text(store, MerkanIni::ADMINPWD), QString());
    }

    // A settings file kept aside (as the engine transfer keeps the old one)
    // is read from its lines like the store reads it.
    void valuesFromTheLinesOfAFile()
    {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"merkan_OLD.ini"_s);
        {
            // The inner block ends this store before the file is read, so the values below come
            // from the saved lines alone.
            TNkStorage store(MerkanIni::StoredValues());
            store.SetFileName(path);
            MerkanIni::Set(store, MerkanIni::DB_USERNAME, u"SYSDBA"_s);
            MerkanIni::SetProtected(store, MerkanIni::ADMINPWD, u"gizli şifre"_s);
            store.SaveValues();
        }
        QStringList lines;
        QVERIFY(nkReadTextLines(path, lines));
        QCOMPARE(MerkanIni::Text(lines, MerkanIni::DB_USERNAME), u"SYSDBA"_s);
        QCOMPARE(MerkanIni::ProtectedText(lines, MerkanIni::ADMINPWD), u"gizli şifre"_s);
        QCOMPARE(MerkanIni::Text(lines, MerkanIni::DB_INSTANCE), QString());
    }
};

MERKAN_TEST_MAIN(TestMerkanIni)
#include "tst_merkanini.moc"
