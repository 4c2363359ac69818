/*
 * Exercises a store that ties named items to program variables and keeps them as enciphered
 * NAME=value lines: round trips, damaged and missing files, failed saves, and the keys that switch
 * on administrator mode. Setting the file name loads the items already registered, while an item
 * added later loads as it is added, so both orders occur here. Save writes the variables' current
 * values. Tests that touch the disk work in a TempProgramFolder of their own.
 */
#include "core/NkErrors.h"
#include "core/cipher/NkLineCipher.h"
#include "core/files/NkAdminStore.h"
#include "core/files/NkAdminSwitches.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/OwnerOnly.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The four switches as an earlier installation wrote them: plain text
// "PROGVERSCONT=False\r\nEDEFTEREDIT=True\r\nOFFLINELOG=false\r\nDEBUGMODE=TRUE"
// enciphered with OpenSSL's Blowfish under the protocol key.
const QByteArray SwitchesFile =
    "mnD8whVGDWxocjg0wfsYmkjalv1iLTMqlnRNurUVsYIpJKIiaamSmz3Co4NGCj2m7++1orZG5K9gDlX2NnjPSo/Vt+orm0gN\r\n";

// Relative to the program folder. generalComponentBindsTheStore expects TNkGenelCmp to give its
// store this same path.
const QString StoreFile = u"Settings/Ini/AdminStore.nkf"_s;

// One variable of every type the store keeps.
struct Variables
{
    QString text = u"varsayılan"_s;
    bool flag = false;
    qint32 number = 7;
    qint64 large = 8;
    double amount = 1.5;

    // The store works on these variables through the pointers, so the struct must outlive its use
    // by the store. The order here is the order of the lines in the saved file.
    void registerWith(TNkAdminStore &store)
    {
        store.AddStoreItem(u"METIN"_s, u"Metin"_s, &text, auVtString);
        store.AddStoreItem(u"BAYRAK"_s, u"Bayrak"_s, &flag, auVtBoolean);
        store.AddStoreItem(u"SAYI"_s, u"Sayı"_s, &number, auVtInteger);
        store.AddStoreItem(u"BUYUK"_s, u"Büyük"_s, &large, auVtInt64);
        store.AddStoreItem(u"TUTAR"_s, u"Tutar"_s, &amount, auVtExtended);
    }
};

// The switches read through a store from the file at `path`.
struct LoadedSwitches
{
    explicit LoadedSwitches(const QString &path)
    {
        // Registered before the file name is set, so that setting it fills the switches from the
        // file.
        RegisterAdminSwitches(store, switches);
        store.SetFileName(path);
    }
    // Declared before the store, hence built before it and destroyed after it: the store reads and
    // writes these members.
    NkAdminSwitches switches;
    TNkAdminStore store;
};

QString plainOf(const QByteArray &file)
{
    // Trimming drops the line end that Save puts after the cipher text, which is not part of the
    // Base64.
    return NkLineCipher::decipherChecked(QString::fromLatin1(file).trimmed(), NkLineCipher::protocolKey());
}

} // namespace

class TestAdminStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writtenAndReadBack();
    void readsAFileOfTheSuite();
    void fileIsOwnerOnly();
    void damagedFilesGiveAnErrorAndTheDefaults_data();
    void damagedFilesGiveAnErrorAndTheDefaults();
    void missingFileKeepsDefaultsQuietly();
    void namesAreTrimmedUpperCasedAndUnique();
    void variableMustMatchItsType();
    void settingsOutsideTheFileAreNeitherLoadedNorSaved();
    void changeValueFiresTheEventFirst();
    void valuesThatDoNotConvertAreRefused();
    void saveFailureNamesTheFile();
    void fullDiskKeepsTheOldStore();
    void keys_data();
    void keys();
    void generalComponentBindsTheStore();
};

void TestAdminStore::writtenAndReadBack()
{
    TempProgramFolder folder;
    Variables written;
    TNkAdminStore store;
    written.registerWith(store);
    store.SetFileName(folder.filePath(StoreFile));
    // A line break inside a value would split its line in the file; it is written as ^M and turned
    // back on reading. The Turkish letters check that text beyond ASCII survives.
    written.text = u"iki\r\nsatır & İşaret"_s;
    written.flag = true;
    written.number = -2147483647;
    // This is 2^53 + 1, which a double cannot hold: a detour through one would give
    // 9007199254740992.
    written.large = 9007199254740993LL;
    // The fraction is 9/16, exact in binary, so the expected text has no rounding in it.
    written.amount = -1234.5625;
    store.Save();

    const QByteArray file = folder.readFile(StoreFile);
    QVERIFY(file.endsWith("\r\n"));
    // The whole store is one line of cipher text; the line breaks between items exist only in the
    // plain text.
    QCOMPARE(file.count('\n'), 1);
    QCOMPARE(plainOf(file), u"METIN=iki^Msatır & İşaret\r\nBAYRAK=True\r\nSAYI=-2147483647\r\n"
                            u"BUYUK=9007199254740993\r\nTUTAR=-1234.5625"_s);

    // Starts from defaults that differ from all five written values, so equality can only come
    // from loading.
    Variables read;
    TNkAdminStore again;
    again.SetFileName(folder.filePath(StoreFile));
    read.registerWith(again); // items added after the file is set load at once
    QCOMPARE(read.text, written.text);
    QCOMPARE(read.flag, true);
    QCOMPARE(read.number, written.number);
    QCOMPARE(read.large, written.large);
    QCOMPARE(read.amount, written.amount);
    QVERIFY(again.LoadError().isEmpty());
}

void TestAdminStore::fileIsOwnerOnly()
{
    TempProgramFolder folder;
    const QString path = folder.filePath(StoreFile);
    Variables variables;
    TNkAdminStore store;
    variables.registerWith(store);
    store.SetFileName(path);
    store.Save();
    QVERIFY(isOwnerOnly(path));
    // one written readable for all before is tightened on the next save
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    store.Save();
    QVERIFY(isOwnerOnly(path));
}

void TestAdminStore::readsAFileOfTheSuite()
{
    TempProgramFolder folder;
    folder.writeFile(StoreFile, SwitchesFile);
    LoadedSwitches loaded(folder.filePath(StoreFile));
    const NkAdminSwitches &switches = loaded.switches;
    // The file spells the values False, True, false and TRUE, so reading must ignore letter case.
    // ProgVersCont, EDefterDuzenle and DebugMode also differ from their defaults, which shows they
    // were really loaded.
    QCOMPARE(switches.ProgVersCont, false);
    QCOMPARE(switches.EDefterDuzenle, true);
    QCOMPARE(switches.OfflineLog, false);
    QCOMPARE(switches.DebugMode, true);
    QCOMPARE(loaded.store.Count(), 4);
    QCOMPARE(loaded.store.Items(1)->Aciklama, u"E-Defter Bilgi Düzenleme"_s);
}

void TestAdminStore::damagedFilesGiveAnErrorAndTheDefaults_data()
{
    const QByteArray good = SwitchesFile.trimmed();
    QByteArray flipped = good;
    // The line end is already trimmed, so this index hits a Base64 character of the last block.
    // The choice between A and B guarantees a change that is still valid Base64, leaving the
    // padding check to find it.
    flipped[flipped.size() - 2] = flipped[flipped.size() - 2] == 'A' ? 'B' : 'A';

    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    // The text also holds characters foreign to Base64, yet the length is the error expected: the
    // length check comes first. The next row has 8 characters and so gets past it.
    QTest::newRow("not base64") << "Bu bir ayar dosyası değil"_ba << u"not a multiple of 4"_s;
    QTest::newRow("bad characters") << "!!!!????"_ba << u"not Base64"_s;
    // Four Base64 characters carry three bytes: the 96 characters hold 72 bytes, and 69 remain,
    // which is no multiple of 8.
    QTest::newRow("cut short") << good.left(good.size() - 4) << u"not whole 8-byte blocks"_s;
    QTest::newRow("last block altered") << flipped << u"padding is not valid"_s;
    QTest::newRow("another key")
        << NkLineCipher::encipher(u"DEBUGMODE=True"_s, u"{00000000-0000-0000-0000-000000000000}"_s).toLatin1()
        << u"padding is not valid"_s;
    // The length is given because the first byte is zero and would end the string at once. Four
    // bytes pass the length check, so the characters are what is refused.
    QTest::newRow("binary") << QByteArray("\x00\xff\x10\x80", 4) << u"not Base64"_s;
}

void TestAdminStore::damagedFilesGiveAnErrorAndTheDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    TempProgramFolder folder;
    folder.writeFile(StoreFile, content);
    LoadedSwitches damaged(folder.filePath(StoreFile));
    QCOMPARE(damaged.switches.ProgVersCont, true);
    QCOMPARE(damaged.switches.DebugMode, false);
    const QString loadError = damaged.store.LoadError();
    // The message must name the file, the cause and the fact that the defaults apply; loading
    // itself does not throw.
    QVERIFY2(loadError.contains(u"AdminStore.nkf"_s), qPrintable(loadError));
    QVERIFY2(loadError.contains(error), qPrintable(loadError));
    QVERIFY2(loadError.contains(u"defaults"_s), qPrintable(loadError));

    // Saving replaces the damaged file with a good one.
    damaged.switches.DebugMode = true;
    damaged.store.Save();
    LoadedSwitches reread(folder.filePath(StoreFile));
    QVERIFY(reread.store.LoadError().isEmpty());
    QCOMPARE(reread.switches.DebugMode, true);
}

void TestAdminStore::missingFileKeepsDefaultsQuietly()
{
    TempProgramFolder folder;
    LoadedSwitches loaded(folder.filePath(StoreFile));
    QCOMPARE(loaded.switches.ProgVersCont, true);
    QCOMPARE(loaded.switches.EDefterDuzenle, false);
    // Unlike a damaged file, a missing one is no error, so LoadError stays empty.
    QVERIFY(loaded.store.LoadError().isEmpty());
}

void TestAdminStore::namesAreTrimmedUpperCasedAndUnique()
{
    TNkAdminStore store;
    bool a = false, b = false;
    TNkStoreCollectionItem *item = store.AddStoreItem(u"  debugMode "_s, u"Debug Mode"_s, &a);
    QVERIFY(item);
    QCOMPARE(item->Name(), u"DEBUGMODE"_s);
    // A name already taken, compared after trimming and upper-casing, makes AddStoreItem return
    // null, whereas SetName below throws.
    QCOMPARE(store.AddStoreItem(u"DebugMode"_s, {}, &b), nullptr);

    TNkStoreCollectionItem *other = store.AddStoreItem(u"OFFLINELOG"_s, {}, &b);
    try {
        other->SetName(u" debugmode "_s);
        QFAIL("a second DEBUGMODE was accepted");
    } catch (const NkError &error) {
        // The message shows the name trimmed but not upper-cased, as the caller typed it.
        QCOMPARE(error.message(), u"\"debugmode\" adında item mevcuttur."_s);
    }
    // The search for duplicates must leave out the item itself, or setting its own name again
    // would throw.
    other->SetName(u"offlinelog"_s); // its own name again
    QCOMPARE(other->Name(), u"OFFLINELOG"_s);

    // A name of blanks becomes empty and is accepted, with a placeholder for display.
    // std::monostate binds no variable, so the value is invalid.
    TNkStoreCollectionItem *blank = store.AddStoreItem(u"   "_s, {}, std::monostate());
    QCOMPARE(blank->Name(), QString());
    QCOMPARE(blank->DisplayName(), u"<.....>"_s);
    QCOMPARE(item->DisplayName(), u"DEBUGMODE"_s);
    QVERIFY(!blank->Value().isValid());
}

void TestAdminStore::variableMustMatchItsType()
{
    TNkAdminStore store;
    qint32 number = 0;
    QVERIFY_THROWS_EXCEPTION(NkError, store.AddStoreItem(u"SAYI"_s, {}, &number, auVtBoolean));
    // The refused item must not stay behind in the store half added.
    QCOMPARE(store.Count(), 0);
}

void TestAdminStore::settingsOutsideTheFileAreNeitherLoadedNorSaved()
{
    TempProgramFolder folder;
    folder.writeFile(StoreFile, SwitchesFile);
    TNkAdminStore store;
    store.SetFileName(folder.filePath(StoreFile));
    bool debug = false;
    bool kept = true;
    // The last argument keeps the item out of the file: DEBUGMODE is TRUE there, yet the variable
    // stays false.
    store.AddStoreItem(u"DEBUGMODE"_s, {}, &debug, auVtBoolean, false);
    store.AddStoreItem(u"KEPT"_s, {}, &kept);
    QCOMPARE(debug, false);
    store.Save();
    // Save writes the file anew from the registered items, so the old file's other lines are gone,
    // as is the item kept out of it.
    QCOMPARE(plainOf(folder.readFile(StoreFile)), u"KEPT=True"_s);
}

void TestAdminStore::changeValueFiresTheEventFirst()
{
    TNkAdminStore store;
    qint64 large = 5;
    TNkStoreCollectionItem *item = store.AddStoreItem(u"BUYUK"_s, {}, &large, auVtInt64);
    QVariant seenOld, seenNew;
    qint64 variableDuringEvent = 0;
    store.OnStoreChangeValue = [&](TNkStoreCollectionItem &changed, const QVariant &oldValue,
                                   const QVariant &newValue) {
        // Inside the lambda a failing QCOMPARE leaves just the lambda, but the failure still
        // counts for the test.
        QCOMPARE(&changed, item);
        seenOld = oldValue;
        seenNew = newValue;
        // Must still be 5: the event comes before the assignment, so a handler can compare the old
        // state with the new.
        variableDuringEvent = large;
    };
    store.ChangeValue(*item, u"42"_s);
    QCOMPARE(seenOld.toLongLong(), 5);
    // The handler gets the value as it was passed, here the text "42"; the variable receives the
    // converted number.
    QCOMPARE(seenNew.toString(), u"42"_s);
    QCOMPARE(variableDuringEvent, 5);
    QCOMPARE(large, 42);
}

void TestAdminStore::valuesThatDoNotConvertAreRefused()
{
    TNkAdminStore store;
    bool flag = true;
    qint32 number = 3;
    TNkStoreCollectionItem *flagItem = store.AddStoreItem(u"BAYRAK"_s, {}, &flag);
    TNkStoreCollectionItem *numberItem = store.AddStoreItem(u"SAYI"_s, {}, &number, auVtInteger);
    flagItem->SetValue(u"false"_s);
    QCOMPARE(flag, false);
    QVERIFY_THROWS_EXCEPTION(NkError, flagItem->SetValue(u"Belki"_s));
    // Above the qint32 maximum of 2147483647; it must be refused, not wrapped into a negative
    // number.
    QVERIFY_THROWS_EXCEPTION(NkError, numberItem->SetValue(u"3000000000"_s));
    QVERIFY_THROWS_EXCEPTION(NkError, numberItem->SetValue(u"on iki"_s));
    QCOMPARE(number, 3);
    numberItem->SetValue(12);
    QCOMPARE(number, 12);

    TempProgramFolder folder;
    // One bad line beside a good one: BAYRAK keeps its variable's value and is reported in
    // LoadError, while SAYI is still loaded.
    folder.writeFile(StoreFile, NkLineCipher::encipher(u"BAYRAK=Belki\r\nSAYI=44"_s, NkLineCipher::protocolKey())
                                    .toLatin1());
    bool readFlag = true;
    qint32 readNumber = 0;
    TNkAdminStore reader;
    reader.SetFileName(folder.filePath(StoreFile));
    reader.AddStoreItem(u"BAYRAK"_s, {}, &readFlag);
    reader.AddStoreItem(u"SAYI"_s, {}, &readNumber, auVtInteger);
    QCOMPARE(readFlag, true);
    QCOMPARE(readNumber, 44);
    QVERIFY2(reader.LoadError().contains(u"BAYRAK=Belki"_s), qPrintable(reader.LoadError()));
}

void TestAdminStore::saveFailureNamesTheFile()
{
    TempProgramFolder folder;
    // A plain file stands where the store's folder would have to be, so the folder cannot be made
    // and Save must fail.
    folder.writeFile(u"dosya"_s, "not a folder");
    TNkAdminStore store;
    bool flag = true;
    store.AddStoreItem(u"BAYRAK"_s, {}, &flag);
    store.SetFileName(folder.filePath(u"dosya/AdminStore.nkf"_s));
    try {
        store.Save();
        QFAIL("saving into a file's path succeeded");
    } catch (const NkError &error) {
        QVERIFY2(error.message().contains(u"dosya/AdminStore.nkf"_s), qPrintable(error.message()));
    }
    // The failed save must not have replaced or emptied the file in its way.
    QCOMPARE(folder.readFile(u"dosya"_s), "not a folder"_ba);
}

// A store that does not fit on the disk is refused whole: the old one stays.
void TestAdminStore::fullDiskKeepsTheOldStore()
{
    TempProgramFolder folder;
    Variables variables;
    TNkAdminStore store;
    variables.registerWith(store);
    store.SetFileName(folder.filePath(StoreFile));
    store.Save();
    const QByteArray before = folder.readFile(StoreFile);
    // enciphered, far beyond both the disk's room and Qt's write buffer
    variables.text = QString(200'000, u'x');
    QString message;
    {
        // The limit is 65,536 bytes, while 200,000 letters take over 266,000 as Base64. The object
        // lives only in this block, so the checks below run after it is gone.
        const FileSizeLimit fullDisk(64 * 1024);
        QVERIFY(fullDisk.isSet());
        try {
            store.Save();
        } catch (const NkError &error) {
            message = error.message();
        }
    }
    QVERIFY2(message.contains(u"AdminStore.nkf"_s), qPrintable(message));
    QCOMPARE(folder.readFile(StoreFile), before);
    // The old store is the sole file in the folder: the failed save leaves no partial or temporary
    // file beside it.
    QCOMPARE(QDir(QFileInfo(folder.filePath(StoreFile)).path()).entryList(QDir::Files),
             QStringList{u"AdminStore.nkf"_s});
    // The file holds METIN and the other test names, none of them a switch. The load still reports
    // no error, so unknown names are passed over.
    LoadedSwitches reread(folder.filePath(StoreFile));
    QVERIFY(reread.store.LoadError().isEmpty());
}

void TestAdminStore::keys_data()
{
    const QStringList word = {u"Q"_s, u"U"_s, u"I"_s, u"L"_s, u"L"_s, u"V"_s, u"E"_s, u"X"_s, u"T"_s};
    QStringList withShift;
    for (const QString &key : word)
        withShift << u"Shift+"_s + key;
    const QString shortcut = u"Shift+Ctrl+Alt+A"_s;

    QTest::addColumn<QStringList>("keys");
    // How often the list must open over the whole key sequence, not whether it opens.
    QTest::addColumn<int>("opened");
    QTest::newRow("key then access word") << QStringList{shortcut} + word << 1;
    QTest::newRow("access word alone") << word << 0;
    QTest::newRow("held shift") << QStringList{shortcut} + withShift << 0;
    // The rest of the word follows, but typing ended at the shifted letter, so it counts for
    // nothing until the shortcut comes again.
    QTest::newRow("shift ends typing") << QStringList{shortcut, u"Q"_s, u"Shift+U"_s} + word.mid(2) << 0;
    QTest::newRow("wrong letter ends typing") << QStringList{shortcut, u"Q"_s, u"U"_s, u"Z"_s} + word.mid(3) << 0;
    QTest::newRow("wrong letter, key again") << QStringList{shortcut, u"Q"_s, u"Z"_s, shortcut} + word << 1;
    // The word opens the list once; in administrator mode the shortcut alone opens it a second
    // time, hence 2.
    QTest::newRow("administrator mode opens at once") << QStringList{shortcut} + word + QStringList{shortcut} << 2;
    QTest::newRow("other keys do nothing") << QStringList{u"Ctrl+A"_s, u"A"_s} << 0;
}

void TestAdminStore::keys()
{
    QFETCH(QStringList, keys);
    QFETCH(int, opened);
    TNkAdminStore store;
    int shown = 0;
    store.ListOpener = [&](TNkAdminStore &opening) {
        QCOMPARE(&opening, &store);
        // Administrator mode must already be on when the list is opened, not switched on
        // afterwards.
        QVERIFY(opening.AdminModu());
        ++shown;
    };
    for (const QString &key : keys)
        store.KeyDown(key);
    QCOMPARE(shown, opened);
    // The mode stays on after the last key if the list was opened at all, and stays off if it
    // never was.
    QCOMPARE(store.AdminModu(), opened > 0);
}

void TestAdminStore::generalComponentBindsTheStore()
{
    TempProgramFolder folder;
    folder.writeFile(StoreFile, SwitchesFile);
    NkAdminSwitches switches;
    TNkAdminStore store;
    // The switches are registered before the component takes the store, so they are there to be
    // filled when it sets the file name and the file is loaded.
    RegisterAdminSwitches(store, switches);
    TNkGenelCmp component;
    component.SetComponents(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, &store);
    QCOMPARE(store.FileName(), folder.filePath(StoreFile));
    QCOMPARE(switches.DebugMode, true);
    QCOMPARE(component.AdminStore.data(), &store);
}

MERKAN_TEST_GUILESS_MAIN(TestAdminStore)
#include "tst_adminstore.moc"
