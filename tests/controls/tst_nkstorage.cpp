/*
 * Checks a store of named values kept in the [NkStored] section of an ini file, down to the bytes
 * written. A store starts from declared defaults, loads the file when it is given the name,
 * changes values in memory and writes them with SaveValues. Items flagged as encoded stay
 * scrambled in memory and on disk and are turned back only by GetValue. The last tests cover
 * settings read through a store and the language taken over from the installer's file. The tests
 * share no files, since each gets a new program folder.
 */
#include "controls/NkLanguageSetup.h"
#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/OwnerOnly.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The UTF-8 byte order mark that a saved file begins with.
const QByteArray Bom("\xEF\xBB\xBF");

// The same call scrambles and unscrambles, since complementing the bits twice gives back the text.
QString scrambled(const QString &text)
{
    return TStoredValue::EnDeCrypt(text);
}

// The main settings' shape: plain values and a scrambled password.
std::vector<TStoredValue> declared()
{
    // The order matters: saving writes missing keys in this order, and tests below reach ADMINPWD
    // as item 2 and the first added item as 3. An item flagged true must be given its value
    // already scrambled.
    return {{u"PORT"_s, u"3055"_s, false},
            {u"LANGUAGEFILE"_s, u"türkçe"_s, false},
            {u"ADMINPWD"_s, scrambled(u"masterkey"_s), true}};
}

} // namespace

class TstNkStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;

    QString iniPath() const { return m_folder->filePath(u"Settings/Ini/merkan.ini"_s); }
    QByteArray onDisk() const { return m_folder->readFile(u"Settings/Ini/merkan.ini"_s); }
    void putOnDisk(const QByteArray &bytes) const { m_folder->writeFile(u"Settings/Ini/merkan.ini"_s, bytes); }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        // Writing the file and then removing it leaves its folder in place without an ini, so a
        // test starts with no file but can save one.
        putOnDisk({});
        QFile::remove(iniPath());
    }
    void cleanup() { m_folder.reset(); }

    void scrambleComplementsEveryCodeUnit()
    {
        // "A" is 0x0041, and with all 16 bits flipped it becomes 0xFFBE.
        QCOMPARE(scrambled(u"A"_s), QString(QChar(0xFFBE)));
        QCOMPARE(scrambled(scrambled(u"Parola'ğ€"_s)), u"Parola'ğ€"_s);
        QCOMPARE(scrambled(u"abc"_s).size(), 3);
    }

    void missingFileKeepsDefaults()
    {
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        QCOMPARE(store.GetValue(u"PORT"_s), u"3055"_s);
        QCOMPARE(store.GetValue(u"ADMINPWD"_s), u"masterkey"_s);
        // Loading and reading must not create the file; only saving does.
        QVERIFY(!QFile::exists(iniPath()));
    }

    void savedFileHasExactBytes()
    {
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        store.SetValue(u"ADMINPWD"_s, u"Ab1"_s);
        store.SaveValues();
        const QByteArray scrambledAb1 = scrambled(u"Ab1"_s).toUtf8();
        // The code units 0x41, 0x62 and 0x31 become 0xFFBE, 0xFF9D and 0xFFCE, each of which takes
        // three bytes in UTF-8.
        QCOMPARE(scrambledAb1, QByteArray("\xEF\xBE\xBE\xEF\xBE\x9D\xEF\xBF\x8E"));
        // The last letter of the language is written as \x65 because a hex escape takes in all hex
        // digits that follow, and a plain "e" would become part of \xA7. The section ends with an
        // empty line.
        QCOMPARE(onDisk(), Bom + "[NkStored]\r\nPORT=3055\r\nLANGUAGEFILE=t\xC3\xBCrk\xC3\xA7\x65\r\nADMINPWD="
                               + scrambledAb1 + "\r\n\r\n");
    }

    void fileIsOwnerOnly()
    {
        putOnDisk("[NkStored]\r\nPORT=1\r\n");
        // The file is opened up to other users first, so saving over an existing file has to
        // narrow its permissions and not just keep them.
        QVERIFY(QFile::setPermissions(iniPath(), QFile::permissions(iniPath()) | QFileDevice::ReadOther));
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        store.SaveValues();
        QVERIFY(isOwnerOnly(iniPath()));
        // The second case: a file that saving creates anew must be closed to others as well.
        QFile::remove(iniPath());
        store.SaveValues();
        QVERIFY(isOwnerOnly(iniPath()));
    }

    void valuesRoundTripThroughTheFile()
    {
        {
            TNkStorage store(declared());
            store.SetFileName(iniPath());
            // Names are matched without regard to case, so this changes the declared PORT and adds
            // no second item. The number is kept as the text "4000".
            store.SetValue(u"port"_s, 4000);
            store.SetValue(u"ADMINPWD"_s, u"gizli€parola"_s);
            store.SetValue(u"OL_MODE"_s, true);
            store.SaveValues();
        }
        TNkStorage again(declared());
        again.SetFileName(iniPath());
        QCOMPARE(again.GetValue(u"PORT"_s), u"4000"_s);
        QCOMPARE(again.GetValue(u"ADMINPWD"_s), u"gizli€parola"_s);
        QCOMPARE(again.GetValue(u"OL_MODE"_s), u""_s); // not declared: not read back into an item
        // StoredText looks at the entry in the ini itself, so it finds a key that has no item. A
        // boolean is saved as the word True.
        QCOMPARE(again.StoredText(u"OL_MODE"_s), u"True"_s);
    }

    void scrambledEntryInMemoryStaysScrambled()
    {
        putOnDisk(Bom + "[NkStored]\r\nADMINPWD=" + scrambled(u"xyz"_s).toUtf8() + "\r\n");
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        // The item holds the text as it stands in the file; unscrambling here would make the next
        // GetValue scramble it again.
        QCOMPARE(store.StoredValues()[2].Value, scrambled(u"xyz"_s));
        QCOMPARE(store.GetValue(u"adminpwd"_s), u"xyz"_s);
    }

    void setValueOfAnUnknownNameAddsAPlainItem()
    {
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        store.SetValue(u"NEWKEY"_s, u"v"_s);
        store.SetValue(u"FLAG"_s, false);
        // Three declared items and the two added ones. The names were unknown, so they are
        // appended at the end.
        QCOMPARE(store.StoredValues().size(), size_t(5));
        QVERIFY(!store.StoredValues()[3].Encode);
        store.SaveValues();
        QVERIFY(onDisk().contains("\r\nNEWKEY=v\r\nFLAG=False\r\n"));
    }

    void unknownNameReadsEmpty()
    {
        TNkStorage store(declared());
        QCOMPARE(store.GetValue(u"NOPE"_s), u""_s);
        // A missing entry gives a null string here, which a caller can tell apart from an entry
        // that is there but empty.
        QVERIFY(store.StoredText(u"NOPE"_s).isNull());
    }

    void otherSectionsAndKeysSurviveSaving()
    {
        // PORT and FOREIGN are already in the section and keep their places. The two declared keys
        // that are missing are added after them, and [Other] is left as it was.
        putOnDisk(Bom + "[Other]\r\nA=1\r\n\r\n[NkStored]\r\nPORT=3100\r\nFOREIGN=kept\r\n\r\n");
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        QCOMPARE(store.GetValue(u"PORT"_s), u"3100"_s);
        store.SaveValues();
        QCOMPARE(onDisk(), Bom + "[Other]\r\nA=1\r\n\r\n[NkStored]\r\nPORT=3100\r\nFOREIGN=kept\r\n"
                                 "LANGUAGEFILE=t\xC3\xBCrk\xC3\xA7\x65\r\nADMINPWD="
                               + scrambled(u"masterkey"_s).toUtf8() + "\r\n\r\n");
    }

    void savingStartsFromTheFileOnDisk()
    {
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        // The file changes after the store has loaded it. Saving has to put its values into what
        // is on disk now; writing back the copy loaded earlier would lose this key.
        putOnDisk(Bom + "[NkStored]\r\nWRITTEN_MEANWHILE=1\r\n");
        store.SaveValues();
        QVERIFY(onDisk().contains("WRITTEN_MEANWHILE=1"));
    }

    void inactiveStoreWorksOnTheIniOpenedLast()
    {
        putOnDisk(Bom + "[NkStored]\r\nPORT=3100\r\n");
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        store.SetActive(false);
        putOnDisk(Bom + "[NkStored]\r\nPORT=9999\r\n");
        store.SetValue(u"PORT"_s, u"1"_s);
        // Three values compete here: 1 in memory, 9999 on disk and 3100 from when the store was
        // active. An inactive store restores from the ini it already holds, so 3100 wins.
        store.RestoreValues();
        QCOMPARE(store.GetValue(u"PORT"_s), u"3100"_s);
        store.SetValue(u"PORT"_s, u"3200"_s);
        // Saving still reaches the disk while inactive, because an ini was opened before.
        store.SaveValues();
        QVERIFY(onDisk().contains("PORT=3200"));
    }

    void inactiveFromTheStartNeverTouchesTheFile()
    {
        putOnDisk(Bom + "[NkStored]\r\nPORT=3100\r\n");
        TNkStorage store(declared());
        // Switched off before the file name is given, the store opens no ini at all: PORT keeps
        // its default 3055 and saving changes nothing. The order of these two calls is what sets
        // this test apart from the one above.
        store.SetActive(false);
        store.SetFileName(iniPath());
        QCOMPARE(store.GetValue(u"PORT"_s), u"3055"_s);
        store.SaveValues();
        QCOMPARE(onDisk(), Bom + "[NkStored]\r\nPORT=3100\r\n");
    }

    void writeFailureReachesTheCaller()
    {
        TNkStorage store(declared());
        // The folders do not exist, so the write fails and has to come out as an NkError instead
        // of passing silently.
        store.SetFileName(m_folder->filePath(u"missing/folder/merkan.ini"_s));
        QVERIFY_THROWS_EXCEPTION(NkError, store.SaveValues());
    }

    void builtInSettingsCanBeOverriddenInTheStore()
    {
        putOnDisk(Bom + "[NkStored]\r\nFB_SERVICE_USER=admin\r\n");
        auto store = std::make_shared<TNkStorage>(declared());
        store->SetFileName(iniPath());
        // The settings source is shared by the whole process. The call returns the one installed
        // before, which is put back at the end so that other code does not go on reading this
        // test's store.
        auto previous = nkInstallSettingsSource(std::make_shared<NkStorageSettingsSource>(store));
        QCOMPARE(nkSetting(NkSettingKeys::ServiceAttachUser), u"admin"_s);
        // The ini has no entry for the host, so the built-in value shows through; an override
        // works key by key.
        QCOMPARE(nkSetting(NkSettingKeys::ServiceAttachHost), u"localhost"_s);
        nkInstallSettingsSource(previous);
    }

    void firstStartTakesTheInstallersLanguage_data()
    {
        QTest::addColumn<QByteArray>("installerFile");
        QTest::addColumn<QString>("language");
        // The key is found in lower case and below a section header, while the other rows have no
        // header at all.
        QTest::newRow("plain") << QByteArray("[x]\r\nlanguagefile=English\r\n") << u"English"_s;
        QTest::newRow("utf-8") << QByteArray("LANGUAGEFILE=T\xC3\xBCrk\xC3\xA7\x65\r\n") << u"Türkçe"_s;
        QTest::newRow("utf-8 with mark") << Bom + "LANGUAGEFILE=T\xC3\xBCrk\xC3\xA7\x65\r\n" << u"Türkçe"_s;
        // The bytes FC and E7 are ü and ç in this code page but do not form valid UTF-8 here, so
        // the reader has to fall back to the code page.
        QTest::newRow("code page 1254") << QByteArray("LANGUAGEFILE=T\xFCrk\xE7\x65\r\n") << u"Türkçe"_s;
    }

    void firstStartTakesTheInstallersLanguage()
    {
        QFETCH(QByteArray, installerFile);
        QFETCH(QString, language);
        m_folder->writeFile(u"selectedlang.ini"_s, installerFile);
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        // This one call sets the value, saves the ini and removes the installer's file. The test
        // makes no SaveValues call of its own, and with the file gone the choice is not applied
        // again at a later start.
        IlkCalistirmaDilAyarla(store, u"LANGUAGEFILE"_s);
        QCOMPARE(store.GetValue(u"LANGUAGEFILE"_s), language);
        QVERIFY(onDisk().startsWith(Bom));
        QVERIFY(onDisk().contains("LANGUAGEFILE=" + language.toUtf8() + "\r\n"));
        QVERIFY(!QFile::exists(m_folder->filePath(u"selectedlang.ini"_s)));
    }

    void noInstallerFileChangesNothing()
    {
        TNkStorage store(declared());
        store.SetFileName(iniPath());
        IlkCalistirmaDilAyarla(store, u"LANGUAGEFILE"_s);
        QCOMPARE(store.GetValue(u"LANGUAGEFILE"_s), u"türkçe"_s);
        // Without the installer's file nothing is saved either, so no ini appears.
        QVERIFY(!QFile::exists(iniPath()));
    }
};

MERKAN_TEST_GUILESS_MAIN(TstNkStorage)
#include "tst_nkstorage.moc"
