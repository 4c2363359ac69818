// Document posting over HTTP on 127.0.0.1 with a stand-in integration library
// in the program folder: the kinds, the answers, the settings block, the
// document file's life and the checks made before it is written.
#include "core/NkAppExit.h"
#include "core/NkSettings.h"
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextEncodings.h"
#include "tests/gateway/DataServiceFixture.h"
#include "tests/support/ChildSignal.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QDomDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Names the environment variable that carries the company database's path into the killed run.
// postingChild skips itself when it is empty, so an ordinary run of the whole class passes over
// that slot.
const QString ChildDatabase = u"MERKAN_POSTING_CHILD_DB"_s;

// Company ABC with the years 2023 and 2024, company XYZ with 2024; ALI may
// post everywhere in ABC, YIL only in 2023, VELI has no PO right.
QStringList companies()
{
    // An SQL expression, not the two characters: the YETKILER value becomes 'PO' || ASCII_CHAR(13)
    // || ASCII_CHAR(10), and the server joins it into a right that ends its own line. VELI's 'POS'
    // has the same first letters without being that right, so a search for "PO" anywhere in the
    // text would wrongly let him post.
    const QString crlf = u"ASCII_CHAR(13) || ASCII_CHAR(10)"_s;
    // Fixture::token signs these users in with the digest of the same word; change one and the
    // other must follow.
    const QString md5 = NkText::Md5Metni(u"parola"_s);
    return {
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL) VALUES (1, 'ABC', 'Abc', 1, 0)"_s,
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL) VALUES (2, 'XYZ', 'Xyz', 1, 0)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2023)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 1, 2024)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (3, 2, 2024)"_s,
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (7, 'ALI', '%1', 1)"_s.arg(md5),
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (8, 'YIL', '%1', 1)"_s.arg(md5),
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (9, 'VELI', '%1', 1)"_s.arg(md5),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (1, 7, 1, 'PO' || %1)"_s
            .arg(crlf),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER, CALISMA_YILI_YETKISI) "
        "VALUES (2, 8, 1, 'PO' || %1, '2023')"_s.arg(crlf),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (3, 9, 1, 'POS')"_s,
    };
}

// One line of the library's "calls" file, split at its tabs. The mode is the document file's
// permissions as text, such as 600.
struct Call
{
    QString exportName;
    QString path;
    QString mode;
};

// The library's steering folder and what it recorded.
class FakeLibrary
{
public:
    // The variable belongs to the whole process, so two of these objects must not live at once:
    // the second would redirect the first, and whichever goes first unsets it for both. A child
    // started with the system environment inherits it and is steered by the same folder.
    FakeLibrary() { qputenv("FAKE_POSTING_DIR", m_dir.path().toUtf8()); }
    ~FakeLibrary() { qunsetenv("FAKE_POSTING_DIR"); }

    // QFile::copy does not overwrite, so a library already in the folder has to be removed first
    // or the copy fails.
    static void installInto(const TempProgramFolder &program)
    {
        QFile::remove(program.filePath(u"pelmar7ent.so"_s));
        QVERIFY(QFile::copy(QStringLiteral(FAKE_POSTING_LIBRARY), program.filePath(u"pelmar7ent.so"_s)));
    }
    // Null: the library returns no text at all.
    void answer(const std::optional<QByteArray> &text) const
    {
        // Removing the file first keeps null and empty apart: null leaves no file at all, while an
        // empty text leaves a file of zero bytes.
        QFile::remove(file(u"answer"_s));
        if (text)
            write(u"answer"_s, *text);
    }
    // The library waits inside the export for as long as this file exists. Set it before the
    // request is sent, and take it away to let the call finish. The cast gives both branches of
    // the conditional the type void.
    void hold(bool on) const { on ? write(u"hold"_s, "1") : void(QFile::remove(file(u"hold"_s))); }
    // True once a call has reached the library. Tests poll it before they look at the state in the
    // middle of a posting.
    bool entered() const { return QFile::exists(file(u"entered"_s)); }

    // A missing file means that the library was not called, so it gives an empty list and not a
    // failure.
    QList<Call> calls() const
    {
        QList<Call> list;
        QFile in(file(u"calls"_s));
        if (!in.open(QIODevice::ReadOnly))
            return list;
        // A newline at the end of the file leaves an empty last piece after the split. It has one
        // part instead of three and is dropped, so one recorded line gives exactly one Call.
        for (const QByteArray &line : in.readAll().split('\n'))
            if (const QList<QByteArray> parts = line.split('\t'); parts.size() == 3)
                list.append({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2])});
        return list;
    }
    // The index counts from 0 like the list from calls(), the files from 1: copy(0) reads "copy1".
    // A missing file gives an empty array.
    QByteArray copy(qsizetype index) const
    {
        QFile in(file(u"copy"_s + QString::number(index + 1)));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Forgets the calls; the answer stays.
    void clear() const
    {
        // The "hold" file is kept along with the answer. The mark behind entered() goes, so a
        // later wait for it cannot be met by an earlier call.
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            if (name != u"answer"_s && name != u"hold"_s)
                QFile::remove(file(name));
    }

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &content) const
    {
        QFile out(file(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QTemporaryDir m_dir;
};

// The AYAR block of a document the library got: names and texts in order.
QList<std::pair<QString, QString>> settingsBlock(const QByteArray &document)
{
    // Text that cannot be parsed comes back as a single odd item, so the comparison in the test
    // fails and prints the document itself.
    QDomDocument dom;
    if (!dom.setContent(document))
        return {{u"<unreadable>"_s, QString::fromUtf8(document)}};
    QList<std::pair<QString, QString>> items;
    // Without an AYAR block this element is null, the loop ends at once and the list is empty.
    const QDomElement ayar = dom.documentElement().firstChildElement(u"AYAR"_s);
    // The walk steps from element to element and passes over XML comments; a test that cares about
    // those has to look at the raw bytes.
    for (QDomElement e = ayar.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        items.append({e.tagName(), e.text()});
    return items;
}

// Repeated names stay in the list, which lets a test count how often DBFILENAME occurs.
QStringList names(const QList<std::pair<QString, QString>> &items)
{
    QStringList list;
    for (const auto &item : items)
        list << item.first;
    return list;
}

QString value(const QList<std::pair<QString, QString>> &items, const QString &name)
{
    for (const auto &item : items)
        if (item.first == name)
            return item.second;
    return u"<none>"_s;
}

// The order counts, since settingsBlockIsCompleted compares the whole list. DBFILENAME is not here
// because it reaches the library just when the document carries DBNAME or DBFILENAME.
const QStringList appended{u"DATABASETYPE"_s,   u"SERVERNAME"_s,     u"USERNAME"_s,       u"PASSWORD"_s,
                           u"LCTYPE"_s,         u"DBISUNICODE"_s,    u"COLLATE"_s,        u"OSAUTHENT"_s,
                           u"SERVER_OMYUKLU"_s, u"SERVER_GMYUKLU"_s, u"SERVER_BYYUKLU"_s, u"SERVER_IMYUKLU"_s,
                           u"SERVER_DMYUKLU"_s, u"SERVER_IKYUKLU"_s};

// The order of the first two members matters: the steering folder is set before the data service
// is built and outlives it on the way down.
class Fixture
{
public:
    FakeLibrary fake;
    DataServiceFixture f;
    QString yearFile2024;
    QString yearFile2023;
    QString otherCompanyFile;

    explicit Fixture(bool installLibrary = true)
    {
        f.run(companies());
        // The paths come from the service's own layout settings, so the files lie where its checks
        // look for them. They are empty: the checks on DBFILENAME need them to exist, and no
        // posting here opens them as databases.
        const NkDatabaseLayout layout(f.kpHttp.Yerlesim);
        const QString folder = layout.VeritabaniDizini();
        yearFile2024 = touch(folder + u"ABC/2024/PELMAR.FDB"_s);
        yearFile2023 = touch(folder + u"ABC/2023/PELMAR.FDB"_s);
        otherCompanyFile = touch(folder + u"XYZ/2024/PELMAR.FDB"_s);
        if (installLibrary)
            FakeLibrary::installInto(f.program);
    }

    // Creates the missing folders and returns the path, so a call can stand in an assignment. An
    // existing file is cut to zero bytes, so do not use it on one whose content matters.
    static QString touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }
    // The administrator signs in through the fixture, the others with the password digest that
    // companies() stored for them.
    QString token(const QString &user) const
    {
        return user == u"admin"_s ? f.adminLogin() : f.login(user, NkText::Md5Metni(u"parola"_s));
    }
    // All five values go in through one arg call, which replaces them in a single pass. With
    // chained calls, a "%1" inside the document would be taken for a placeholder.
    static QString request(const QString &token, const QString &kind, const QString &xml,
                           const QString &company = u"ABC"_s, const QString &year = u"2024"_s)
    {
        return u"command=postxml_%1&tPwd=%2&sirketKodu=%3&calismaYili=%4&xmlValue=%5"_s.arg(kind, token, company,
                                                                                             year, xml);
    }
    // Signs in anew on each call. Tests that need several requests in one session take a token
    // once and build the requests themselves.
    QString post(const QString &user, const QString &kind, const QString &xml, const QString &company = u"ABC"_s,
                 const QString &year = u"2024"_s) const
    {
        return f.ask(request(token(user), kind, xml, company, year));
    }
    // Hidden files are listed too, so a document cannot stay behind unnoticed. The pattern is
    // wider than the names the service gives, which fileLeftByAKilledRunGoesAtTheNextStart uses
    // for its unrelated file.
    QStringList leftovers() const
    {
        return QDir(f.genel.TempDizini()).entryList({u"KPEnt_*"_s}, QDir::Files | QDir::Hidden);
    }
};

const QString plainDocument = u"<FATURA><AYAR><TRSVER>7</TRSVER></AYAR><SATIR>Çay</SATIR></FATURA>"_s;

} // namespace

// The tests make their own Fixture, and data-driven ones a new one for each row, so recorded calls
// and leftover files do not pass from one to the next. Slots ending in _data just fill the table
// for the slot of the same name.
class TestPosting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyKindCallsItsExportOnce()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.fake.answer("BLKODU=1");
        // The export names are written out because no rule gives them: "stoksayimi" loses its last
        // letter in StokSayimKaydet, and the two cancelling kinds have no Kaydet.
        const QList<std::pair<QString, QString>> kinds{
            {u"fatura"_s, u"FaturaKaydet"_s},           {u"irsaliye"_s, u"IrsaliyeKaydet"_s},
            {u"siparis"_s, u"SiparisKaydet"_s},         {u"stok"_s, u"StokKaydet"_s},
            {u"stokhrk"_s, u"StokHrkKaydet"_s},         {u"cari"_s, u"CariKaydet"_s},
            {u"carihrk"_s, u"CariHrkKaydet"_s},         {u"kasahrk"_s, u"KasaHrkKaydet"_s},
            {u"ceksenet"_s, u"CekSenetKaydet"_s},       {u"faturaiptal"_s, u"FaturaIptal"_s},
            {u"stoksayimi"_s, u"StokSayimKaydet"_s},    {u"servisfis"_s, u"ServisFisKaydet"_s},
            {u"teklif"_s, u"TeklifKaydet"_s},           {u"kasatransfer"_s, u"KasaTransferKaydet"_s},
            {u"irsaliyeiptal"_s, u"IrsaliyeIptal"_s}};
        const QString token = x.token(u"admin"_s);
        // Each of the 15 kinds goes out as listed and in capitals, 30 postings in one session, so
        // the kind must be matched without regard to case.
        for (const auto &[kind, exportName] : kinds)
            for (const QString &written : {kind, kind.toUpper()}) {
                // Without this the list would grow with each round, and calls[0] would stay the
                // first kind's call.
                x.fake.clear();
                QCOMPARE(x.f.ask(Fixture::request(token, written, plainDocument)), u"XML_POST_OK^MBLKODU=1"_s);
                const QList<Call> calls = x.fake.calls();
                QCOMPARE(calls.size(), 1);
                QCOMPARE(calls[0].exportName, exportName);
                QVERIFY2(calls[0].path.startsWith(QDir(x.f.genel.TempDizini()).absolutePath()),
                         qPrintable(calls[0].path));
                // Digits alone may stand between the prefix and the extension; the clean-up at the
                // next start relies on such names to tell its own files from others.
                QVERIFY2(QFileInfo(calls[0].path).fileName().contains(QRegularExpression(u"^KPEnt_[0-9]+\\.XML$"_s)),
                         qPrintable(calls[0].path));
            }
        x.fake.clear();
        // A kind that differs by one Turkish letter, and an empty one, get the same reply as a
        // library that returned no text. The empty call list below shows that no export ran.
        QCOMPARE(x.f.ask(Fixture::request(token, u"sipariş"_s, plainDocument)), u"XML_POST_ERROR_DLL^M"_s);
        QCOMPARE(x.f.ask(Fixture::request(token, QString(), plainDocument)), u"XML_POST_ERROR_DLL^M"_s);
        QVERIFY(x.fake.calls().isEmpty());
        QCOMPARE(x.leftovers(), QStringList());
    }

    void answersBecomeReplies_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("answer");
        QTest::addColumn<QString>("reply");
        QTest::newRow("key") << std::optional<QByteArray>("BLKODU=12") << u"XML_POST_OK^MBLKODU=12"_s;
        // The reply takes what follows the first CR, and the "^M" in it is a caret and a letter,
        // not a control character. Here the LF after the CR therefore stays in front of BLKODU=12;
        // in the next row there is no LF and BLKODU=3 follows directly.
        QTest::newRow("ok with CR LF") << std::optional<QByteArray>("XML_OK\r\nBLKODU=12")
                                       << u"XML_POST_OK^M\nBLKODU=12"_s;
        QTest::newRow("ok with CR") << std::optional<QByteArray>("XML_OK;\rBLKODU=3") << u"XML_POST_OK^MBLKODU=3"_s;
        // With no CR there is nothing to cut, so the whole answer is passed on.
        QTest::newRow("ok alone") << std::optional<QByteArray>("XML_OK") << u"XML_POST_OK^MXML_OK"_s;
        QTest::newRow("other") << std::optional<QByteArray>(u"Stok kodu eksik: Ş1"_s.toUtf8())
                               << u"XML_POST_ERROR_DLL^MStok kodu eksik: Ş1"_s;
        // The key is matched with regard to case: in small letters it counts as an error text from
        // the library.
        QTest::newRow("lower-case key") << std::optional<QByteArray>("blkodu=1") << u"XML_POST_ERROR_DLL^Mblkodu=1"_s;
        QTest::newRow("empty") << std::optional<QByteArray>("") << u"XML_POST_ERROR_DLL^M"_s;
        QTest::newRow("null") << std::optional<QByteArray>() << u"XML_POST_ERROR_DLL^M"_s;
    }
    void answersBecomeReplies()
    {
        QFETCH(std::optional<QByteArray>, answer);
        QFETCH(QString, reply);
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.fake.answer(answer);
        QCOMPARE(x.post(u"ALI"_s, u"cari"_s, plainDocument), reply);
        const QList<Call> calls = x.fake.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].mode, u"600"_s); // only the program's user may read the password in it
        // The path was recorded during the call, so this checks that very file; the next line
        // checks that no other was left beside it.
        QVERIFY(!QFile::exists(calls[0].path));
        QCOMPARE(x.leftovers(), QStringList());
    }

    void settingsBlockIsCompleted()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.f.genel.DBCharSet = u"UTF8"_s;
        x.f.genel.DBCollate = u"UNICODE_CI_AI"_s;
        x.fake.answer("BLKODU=1");
        const QString token = x.token(u"ALI"_s);
        const QString document =
            u"<FATURA><AYAR><FOO>1</FOO><TRSVER>7</TRSVER><USERNAME>hacker</USERNAME><PASSWORD>x</PASSWORD>"
            "<!-- not for the library --><PERSUSER>ali</PERSUSER><SUBE_KODU>MERKEZ</SUBE_KODU></AYAR>"
            "<SATIR>1</SATIR></FATURA>"_s;
        // This file switches the statement trace on. It has to be there before the posting, or
        // there would be no trace to search.
        x.f.program.writeFile(u"sqldebug.txt"_s, "ALLSQL=1\r\n");
        QCOMPARE(x.f.ask(Fixture::request(token, u"fatura"_s, document)), u"XML_POST_OK^MBLKODU=1"_s);
        const auto block = settingsBlock(x.fake.copy(0));
        // the statements traced meanwhile carry neither the password nor the key
        const QByteArray trace = x.f.program.readFile(u"sqlquery.txt"_s);
        // Proves that the trace recorded the rights look-up. Otherwise the searches below would
        // pass on an empty trace.
        QVERIFY(trace.contains("PERSONEL_YETKI"));
        for (const QString &secret : {TestDatabase::password(), value(block, u"PASSWORD"_s),
                                      nkSetting(NkSettingKeys::IntegrationKey)})
            QVERIFY(!trace.contains(secret.toUtf8()));
        // FOO and the client's own USERNAME and PASSWORD are gone, the three accepted names keep
        // their order, and the program's values follow. Because the full list is compared, a name
        // that slips through fails the test.
        QCOMPARE(names(block), QStringList({u"TRSVER"_s, u"PERSUSER"_s, u"SUBE_KODU"_s}) + appended);
        QCOMPARE(value(block, u"TRSVER"_s), u"7"_s);
        QCOMPARE(value(block, u"PERSUSER"_s), u"ali"_s);
        QCOMPARE(value(block, u"DATABASETYPE"_s), u"0"_s);
        QCOMPARE(value(block, u"SERVERNAME"_s), u"127.0.0.1"_s);
        QCOMPARE(value(block, u"USERNAME"_s), TestDatabase::user());
        // The password travels encrypted: decoding it with the integration key must give the real
        // one, and the check after it rules out that it was sent in plain text.
        QCOMPARE(TNkGenelCmp::MadSifreCoz(value(block, u"PASSWORD"_s), nkSetting(NkSettingKeys::IntegrationKey)),
                 TestDatabase::password());
        QVERIFY(value(block, u"PASSWORD"_s) != TestDatabase::password());
        QCOMPARE(value(block, u"LCTYPE"_s), u"UTF8"_s);
        QCOMPARE(value(block, u"COLLATE"_s), u"UNICODE_CI_AI"_s);
        QCOMPARE(value(block, u"OSAUTHENT"_s), u"0"_s);
        // Searched in the raw bytes, because settingsBlock would not show a comment that was still
        // there.
        QVERIFY(!x.fake.copy(0).contains("<!--"));
        QVERIFY(x.fake.copy(0).contains(u"<SATIR>1</SATIR>"_s.toUtf8()));
    }

    void databaseNameDecidesTheFile_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("ayar");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("expected"); // the DBFILENAME the library gets, or "refused"
        // The client's two file names would be refused on their own. DBNAME makes the program put
        // in the file of the requested year instead, and one DBFILENAME is left.
        QTest::newRow("DBNAME replaces a client file") << u"ALI"_s
            << u"<DBNAME>x</DBNAME><DBFILENAME>{other}</DBFILENAME><DBFILENAME>/etc/passwd</DBFILENAME>"_s
            << u"2024"_s << u"{2024}"_s;
        QTest::newRow("DBNAME alone") << u"ALI"_s << u"<DBNAME>x</DBNAME>"_s << u"2023"_s << u"{2023}"_s;
        QTest::newRow("the request's year") << u"ALI"_s << u"<DBFILENAME>{2024}</DBFILENAME>"_s << u"2024"_s
                                            << u"{2024}"_s;
        QTest::newRow("another year of the company") << u"ALI"_s << u"<DBFILENAME>{2023}</DBFILENAME>"_s
                                                     << u"2024"_s << u"{2023}"_s;
        // {folder} ends in ABC/2024, so "/../2024/./PELMAR.FDB" leads back to the same file. The
        // check goes by the file reached, while the library gets the path as the client wrote it.
        QTest::newRow("the same file by another road") << u"ALI"_s
            << u"<DBFILENAME>{folder}/../2024/./PELMAR.FDB</DBFILENAME>"_s << u"2024"_s
            << u"{folder}/../2024/./PELMAR.FDB"_s;
        QTest::newRow("another company's year") << u"admin"_s << u"<DBFILENAME>{other}</DBFILENAME>"_s << u"2024"_s
                                                << u"refused"_s;
        QTest::newRow("an outside path") << u"admin"_s << u"<DBFILENAME>/etc/passwd</DBFILENAME>"_s << u"2024"_s
                                         << u"refused"_s;
        // The path lies in the company's own folder, but no 2025 file was made, so a fitting place
        // alone is not enough.
        QTest::newRow("a missing file") << u"admin"_s << u"<DBFILENAME>{folder}/../2025/PELMAR.FDB</DBFILENAME>"_s
                                        << u"2024"_s << u"refused"_s;
        // A good first name does not cover the second; each DBFILENAME has to pass.
        QTest::newRow("a second name after a good one") << u"ALI"_s
            << u"<DBFILENAME>{2024}</DBFILENAME><DBFILENAME>{other}</DBFILENAME>"_s << u"2024"_s << u"refused"_s;
    }
    void databaseNameDecidesTheFile()
    {
        QFETCH(QString, user);
        QFETCH(QString, ayar);
        QFETCH(QString, year);
        QFETCH(QString, expected);
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.fake.answer("BLKODU=1");
        // The rows are written before any folder exists, so they hold placeholders. The document
        // and the expected value go through the same replacement and cannot drift apart.
        const auto fill = [&](QString text) {
            return text.replace(u"{2024}"_s, x.yearFile2024)
                .replace(u"{2023}"_s, x.yearFile2023)
                .replace(u"{other}"_s, x.otherCompanyFile)
                .replace(u"{folder}"_s, QFileInfo(x.yearFile2024).path());
        };
        const QString reply = x.post(user, u"fatura"_s, u"<FATURA><AYAR>"_s + fill(ayar) + u"</AYAR></FATURA>"_s,
                                     u"ABC"_s, year);
        if (expected == u"refused"_s) {
            // "XML_POST_ERROR^M" is 16 characters long, so a longer reply carries a reason. The
            // prefix also tells the program's own refusal from the library's, which begins with
            // XML_POST_ERROR_DLL.
            QVERIFY2(reply.startsWith(u"XML_POST_ERROR^M"_s) && reply.size() > 16, qPrintable(reply));
            QVERIFY(x.fake.calls().isEmpty());
        } else {
            QCOMPARE(reply, u"XML_POST_OK^MBLKODU=1"_s);
            const auto block = settingsBlock(x.fake.copy(0));
            QCOMPARE(names(block).count(u"DBFILENAME"_s), 1);
            QCOMPARE(value(block, u"DBFILENAME"_s), fill(expected));
        }
        QCOMPARE(x.leftovers(), QStringList());
    }

    void documentWithoutSettingsGoesAsSent()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.fake.answer("XML_OK");
        // AYARLAR begins like AYAR but is another element, and must not be taken for the settings
        // block.
        const QString document = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><STOK><KODU>Ğ1</KODU><AYARLAR/></STOK>"_s;
        QCOMPARE(x.post(u"admin"_s, u"stok"_s, document), u"XML_POST_OK^MXML_OK"_s);
        // Compared byte for byte: a UTF-8 byte order mark, the text as sent with its XML
        // declaration, and a closing CR LF. Parsing the document and writing it out again could
        // change it.
        QCOMPARE(x.fake.copy(0), "\xEF\xBB\xBF" + document.toUtf8() + "\r\n");
    }

    void refusedBeforeTheFile_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("document");
        // VELI's only right is 'POS', which must not pass for PO.
        QTest::newRow("no PO right") << u"VELI"_s << u"ABC"_s << u"2024"_s << plainDocument;
        QTest::newRow("no year right") << u"YIL"_s << u"ABC"_s << u"2024"_s << plainDocument;
        QTest::newRow("no right in the company") << u"ALI"_s << u"XYZ"_s << u"2024"_s << plainDocument;
        QTest::newRow("unknown company") << u"admin"_s << u"QQQ"_s << u"2024"_s << plainDocument;
        QTest::newRow("unknown year") << u"admin"_s << u"ABC"_s << u"2022"_s << plainDocument;
        QTest::newRow("company code as a path") << u"admin"_s << u"../ABC"_s << u"2024"_s << plainDocument;
        QTest::newRow("unreadable document") << u"admin"_s << u"ABC"_s << u"2024"_s << u"<FATURA><AYAR>"_s;
    }
    void refusedBeforeTheFile()
    {
        QFETCH(QString, user);
        QFETCH(QString, company);
        QFETCH(QString, year);
        QFETCH(QString, document);
        REQUIRE_TEST_DATABASE();
        Fixture x;
        // With a good answer ready, a request that slipped past the checks would come back as
        // XML_POST_OK and fail the test.
        x.fake.answer("BLKODU=1");
        const QString reply = x.post(user, u"fatura"_s, document, company, year);
        QVERIFY2(reply.startsWith(u"XML_POST_ERROR^M"_s) && reply.size() > 16, qPrintable(reply));
        QVERIFY(x.fake.calls().isEmpty());
        QCOMPARE(x.leftovers(), QStringList());
        // YIL may post into the year open to him
        if (user == u"YIL"_s)
            QCOMPARE(x.post(user, u"fatura"_s, document, company, u"2023"_s), u"XML_POST_OK^MBLKODU=1"_s);
    }

    void missingLibraryLeavesTheProgramRunning()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x(false);
        x.fake.answer("BLKODU=4");
        int exitCode = -1;
        // Records an exit request instead of letting it end the test program. The handler refers
        // to the local exitCode, so the previous one is put back before the function ends.
        auto previous = nkInstallExitHandler([&](int code) { exitCode = code; });
        const QString token = x.token(u"admin"_s);
        const QString reply = x.f.ask(Fixture::request(token, u"fatura"_s, plainDocument));
        QVERIFY2(reply.startsWith(u"XML_POST_ERROR^M"_s) && reply.contains(u"pelmar7ent.so"_s), qPrintable(reply));
        QCOMPARE(exitCode, -1);
        QVERIFY(x.fake.calls().isEmpty());
        QCOMPARE(x.leftovers(), QStringList());
        // The session and the service stay the same, so this also shows that a failed load is not
        // remembered: the next request finds the library.
        FakeLibrary::installInto(x.f.program);
        QCOMPARE(x.f.ask(Fixture::request(token, u"fatura"_s, plainDocument)), u"XML_POST_OK^MBLKODU=4"_s);
        nkInstallExitHandler(previous);
        QCOMPARE(exitCode, -1);
    }

    void sqlServerValues()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.f.genel.DatabaseType = dbtSQLServer;
        x.f.genel.SqlServerInstance = u"SUNUCU\\PELMAR"_s;
        x.f.genel.SqlServerOSAuthent = true;
        x.f.kpHttp.Yerlesim.databaseType = dbtSQLServer;
        // The %s takes company and year joined by an underscore: ABC and 2024 give
        // PELMAR7_ABC_2024_PELMAR, which is expected below.
        x.f.kpHttp.PelmarDBAdi = u"PELMAR7_%s_PELMAR"_s;
        x.fake.answer("BLKODU=1");
        const QString token = x.token(u"admin"_s);
        QCOMPARE(x.f.ask(Fixture::request(token, u"fatura"_s, u"<F><AYAR><DBNAME>1</DBNAME></AYAR></F>"_s)),
                 u"XML_POST_OK^MBLKODU=1"_s);
        auto block = settingsBlock(x.fake.copy(0));
        QCOMPARE(value(block, u"DATABASETYPE"_s), u"1"_s);
        QCOMPARE(value(block, u"SERVERNAME"_s), u"SUNUCU\\PELMAR"_s);
        QCOMPARE(value(block, u"OSAUTHENT"_s), u"1"_s);
        QCOMPARE(value(block, u"DBFILENAME"_s), u"PELMAR7_ABC_2024_PELMAR"_s);
        QCOMPARE(TNkGenelCmp::MadSifreCoz(value(block, u"PASSWORD"_s), nkSetting(NkSettingKeys::IntegrationKey)),
                 TestDatabase::password());
        // Here the value is a database name and not a path. It is matched without regard to case,
        // and the library gets it in the client's spelling.
        QCOMPARE(x.f.ask(Fixture::request(token, u"fatura"_s,
                                          u"<F><AYAR><DBFILENAME>pelmar7_abc_2023_pelmar</DBFILENAME></AYAR></F>"_s)),
                 u"XML_POST_OK^MBLKODU=1"_s);
        block = settingsBlock(x.fake.copy(1));
        QCOMPARE(value(block, u"DBFILENAME"_s), u"pelmar7_abc_2023_pelmar"_s);
        // Company XYZ does have the year 2024, so the refusal comes from the name belonging to
        // another company than the one in the request. The count of two calls below shows that it
        // did not reach the library.
        const QString refused = x.f.ask(Fixture::request(
            token, u"fatura"_s, u"<F><AYAR><DBFILENAME>PELMAR7_XYZ_2024_PELMAR</DBFILENAME></AYAR></F>"_s));
        QVERIFY2(refused.startsWith(u"XML_POST_ERROR^M"_s), qPrintable(refused));
        QCOMPARE(x.fake.calls().size(), 2);
    }

    // While the library works, the main thread serves timers and session
    // look-ups: the posting holds no lock they need.
    void mainThreadRunsWhileAnExportWaits()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.fake.answer("BLKODU=8");
        x.fake.hold(true);
        const QString token = x.token(u"admin"_s);
        QString reply;
        // The request blocks until the library answers, so it runs on a thread of its own and
        // leaves the main thread free for the checks.
        std::unique_ptr<QThread> client(
            QThread::create([&] { reply = x.f.ask(Fixture::request(token, u"fatura"_s, plainDocument)); }));
        client->start();
        QTRY_VERIFY_WITH_TIMEOUT(x.fake.entered(), WorkWaitMs);
        bool fired = false;
        // The timer can fire only if the main thread's event loop turns, which the waiting macro
        // below lets it do.
        QTimer::singleShot(1, [&] { fired = true; });
        QTRY_VERIFY(fired);
        // If the posting kept the session lock during the export, this look-up would hang here.
        QVERIFY(x.f.kpHttp.OturumBul(token).has_value());
        x.f.kpHttp.TimerOturumTimer();
        // The document file has to exist for as long as the library works on it; it is gone once
        // the reply is back.
        QCOMPARE(x.leftovers().size(), 1);
        x.fake.hold(false);
        QTRY_VERIFY_WITH_TIMEOUT(client->isFinished(), WorkWaitMs);
        // Joins the thread before the reply is read, since that string is written on the other
        // thread.
        client->wait();
        QCOMPARE(reply, u"XML_POST_OK^MBLKODU=8"_s);
        QCOMPARE(x.leftovers(), QStringList());
    }

    // A program killed inside the export leaves its file; the next start of
    // the service removes it.
    void fileLeftByAKilledRunGoesAtTheNextStart()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        // Set before the child starts, so that its export cannot return before the kill.
        x.fake.hold(true);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child works on this fixture's company database, where ABC and its years already
        // stand.
        environment.insert(ChildDatabase, x.f.company.database().path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {u"tst_posting"_s, u"postingChild"_s});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(x.fake.entered(), WorkWaitMs);
        // SIGKILL cannot be caught, so none of the child's own clean-up runs and the document
        // stays on disk.
        signalChild(child, SIGKILL);
        QVERIFY(child.waitForFinished());
        const QStringList left = x.leftovers();
        QCOMPARE(left.size(), 1);
        // Masks out all but the read bits of group and others; an empty result means that neither
        // can read the password in the file left behind.
        QCOMPARE(QFileInfo(QDir(x.f.genel.TempDizini()).filePath(left[0])).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        x.f.genel.TempDizini();
        // It shares the KPEnt_ prefix but not the digits and the .XML ending, so the clean-up must
        // leave it alone.
        const QString unrelated = QDir(x.f.genel.TempDizini()).filePath(u"KPEnt_notes.txt"_s);
        Fixture::touch(unrelated);

        NkDataService restarted(NkDataServiceLimits{});
        // Nothing waits after this line, so the old document must be gone by the time the service
        // has its TKPHttp.
        restarted.SetKPHttp(&x.f.kpHttp);
        QCOMPARE(x.leftovers(), QStringList{u"KPEnt_notes.txt"_s});
    }

    // The posting of the killed run, on its own (skipped unless started by it).
    void postingChild()
    {
        const QString database = qEnvironmentVariable(qPrintable(ChildDatabase));
        if (database.isEmpty())
            QSKIP("runs only as the killed program of fileLeftByAKilledRunGoesAtTheNextStart");
        // Puts together by hand the few objects a posting needs and calls PostXML directly,
        // without HTTP.
        TNkGenelCmp genel;
        genel.DBUserName = TestDatabase::user();
        genel.DBPassword = TestDatabase::password();
        auto sirket = TestDatabase::connectionTo(database);
        TKPHttp kpHttp;
        kpHttp.GenelCmp = &genel;
        kpHttp.SirketDB = sirket.get();
        kpHttp.PelmarDBAdi = u"%sPELMAR.FDB"_s;
        const QString token = kpHttp.Giris(genel.DBUserName, NkText::Md5Metni(genel.DBPassword), 60, sirket.get());
        // Two characters stand in front of the token in what Giris returns, so they are cut off
        // first. The call is meant not to come back: the library holds it until the parent kills
        // the process.
        kpHttp.PostXML(sirket.get(), token.mid(2), u"fatura"_s, u"ABC"_s, u"2024"_s, plainDocument);
        QFAIL("the export returned");
    }
};

// The class is declared in a .cpp file, so the moc output included below is needed for its slots
// to be found and linked.
MERKAN_TEST_GUILESS_MAIN(TestPosting)
#include "tst_posting.moc"
