#include "core/files/CommonRoutines.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/KilledChild.h"
#include "tests/support/MerkanProgram.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Whole work of the program: a log-in that makes a year's ERP database.
constexpr int WorkMs = 600'000;

// The first column of the statement's rows; what failed when it could not run
// (a half-made database lacks what it reads).
QStringList rows(const QString &database, const QString &sql)
{
    try {
        auto connection = TestDatabase::connectionTo(database);
        connection->Open();
        return dbColumn(*connection, sql);
    } catch (const std::exception &error) {
        return {QString::fromUtf8(error.what())};
    }
}

// What makes a database whole: its structure version, its own tables and
// procedures by name.
QStringList wholeness(const QString &database)
{
    return rows(database, u"SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME='VERSION_ID_GEN'"_s)
        + rows(database, u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0 "
                         "ORDER BY 1"_s)
        + rows(database, u"SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0 "
                         "ORDER BY 1"_s);
}

int lineCount(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

struct KillPoint
{
    QString name;
    // true once the running log-in has reached the point
    std::function<bool()> reached;
};

void writeSteps(const QString &path, const QString &steps)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(steps.toUtf8()) >= 0);
}

// The program driven by the scripted user reading its steps from the file.
void useScriptedUser(MerkanProgram &merkan, const QString &steps)
{
    merkan.setEnvironment(u"QT_PLUGIN_PATH"_s, QStringLiteral(MERKAN_TEST_PLUGIN_DIR));
    merkan.setEnvironment(u"QT_QPA_GENERIC_PLUGINS"_s, u"merkanscripteduser:"_s + steps);
}

// The administrator enters a company on the company form, which opens the
// year form for its first working year, where he makes the year.
QString yearFormSteps(const QString &code, int year)
{
    return uR"(trigger SirketKayit
type EditPass ${MERKAN_TEST_GATE}
click Button1
click NavEkle
type DBEdit14 %1
type DBEdit1 %1
type DBEdit4 %1 Ticaret
type DBEdit3 0232 555 00 00
type DBEdit31 Konak
type DBEdit32 İzmir
choose DBComboSIRKET_TIPI 1
click NavKaydet
type EditYIL %2
click IQGrap1
answer Ok "%2" çalışma yılı oluşturuldu.
await never.txt
)"_s.arg(code).arg(year);
}

const QString NothingExpected = u"# no message is expected\nawait never.txt\n"_s;

// The program with a scripted user that expects no message.
struct QuietProgram
{
    QTemporaryDir work;
    MerkanProgram merkan;
    QuietProgram()
    {
        const QString steps = work.filePath(u"steps.txt"_s);
        writeSteps(steps, NothingExpected);
        useScriptedUser(merkan, steps);
    }
};

// What the creations of the program have written into their journal so far.
QString creationJournal(const MerkanProgram &merkan)
{
    QString text;
    QDirIterator files(merkan.folder().path(), {u"MetaCreateResult.Ini"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// The company's and the file database as the first run leaves them: made and
// brought to the structure by a log-in nothing stopped.
struct FirstRunDatabases
{
    QStringList company;
    QStringList files;
};

FirstRunDatabases firstRunDatabases(const MerkanProgram &merkan)
{
    return {wholeness(merkan.dataFolder() + u"SIRKET.FDB"_s), wholeness(merkan.dataFolder() + u"DOSYA.FDB"_s)};
}

// What a database in its place holds however far the log-in went: the
// creation's last table, the last of the base objects, the file database's
// index (made last).
QStringList made(const QString &database, const QString &lastTable)
{
    return rows(database, u"SELECT COUNT(*) FROM %1 WHERE 1=0"_s.arg(lastTable))
        + rows(database, u"SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME='GEN_IDT_GENERATOR'"_s)
        + rows(database, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME='DOSYA_BAGKODU'"_s);
}

} // namespace

// The real program killed while its log-in makes a working year's missing
// databases and brings them to the structure: whatever point the kill comes
// at, no database of the year stands under its own name half-made, and the
// next log-in makes and brings what is missing, without a message; the other
// databases keep their rows.
class TestMerkanLoginKilled : public QObject
{
    Q_OBJECT
    std::optional<FirstRunDatabases> m_whole;

    // The databases of a first run nothing stopped, made once.
    void makeWholeFirstRun()
    {
        if (m_whole)
            return;
        MerkanProgram reference;
        QVERIFY2(reference.start(), reference.output().constData());
        QVERIFY2(reference.endCleanly(), reference.output().constData());
        m_whole = firstRunDatabases(reference);
        QVERIFY(m_whole->company.value(0).toInt() > 0 && m_whole->files.value(0).toInt() > 0);
    }

    // The plain log-in after a stopped first run.
    void nextLogInMakesWhatIsMissing(MerkanProgram &merkan, const QString &at)
    {
        QVERIFY2(merkan.start(), qPrintable(at + QString::fromUtf8(merkan.output())));
        QVERIFY2(merkan.endCleanly(), qPrintable(at + QString::fromUtf8(merkan.output())));
        const FirstRunDatabases after = firstRunDatabases(merkan);
        QVERIFY2(after.company == m_whole->company, qPrintable(at + after.company.join(u", "_s)));
        QVERIFY2(after.files == m_whole->files, qPrintable(at + after.files.join(u", "_s)));
        QVERIFY2(!QFileInfo::exists(merkan.dataFolder() + u"olusturuluyor.tmp"_s), qPrintable(at));
    }

private Q_SLOTS:
    // The first log-in killed while it makes the company's and the file
    // database: neither stands in its place half-made, and the next log-in
    // makes what is missing and reaches the main form with both at the
    // structure, as a first run nothing stopped leaves them.
    void killedFirstLogInsLeaveNoHalfMadeDatabase_data()
    {
        QTest::addColumn<QString>("journalled"); // what the creations' journal holds at the point
        QTest::addColumn<QString>("aside");      // a file made aside that is there too, if any
        const QString begun = u"olusturuluyor.tmp/%1'"_s;
        const QString done = u"oluşturuldu : [^\\r\\n]*olusturuluyor\\.tmp/%1"_s;
        QTest::newRow("before the company's database") << begun.arg(u"SIRKET.FDB"_s) << QString();
        QTest::newRow("inside the company's database") << begun.arg(u"SIRKET.FDB"_s) << u"SIRKET.FDB"_s;
        QTest::newRow("after the company's database") << done.arg(u"SIRKET\\.FDB"_s) << QString();
        QTest::newRow("inside the file database") << begun.arg(u"DOSYA.FDB"_s) << u"DOSYA.FDB"_s;
        QTest::newRow("after the file database") << done.arg(u"DOSYA\\.FDB"_s) << QString();
    }
    void killedFirstLogInsLeaveNoHalfMadeDatabase()
    {
        QFETCH(QString, journalled);
        QFETCH(QString, aside);
        REQUIRE_TEST_DATABASE();
        makeWholeFirstRun();
        QVERIFY(m_whole);
        QuietProgram quiet;
        MerkanProgram &merkan = quiet.merkan;
        const QString data = merkan.dataFolder();
        const QRegularExpression point(journalled);
        QVERIFY(merkan.launch());
        const auto reached = [&] {
            return creationJournal(merkan).contains(point)
                && (aside.isEmpty() || QFile::exists(data + u"olusturuluyor.tmp/"_s + aside));
        };
        QVERIFY2(QTest::qWaitFor([&] { return reached() || !merkan.running(); }, WorkMs), merkan.output().constData());
        QVERIFY2(merkan.running(), merkan.output().constData());
        merkan.kill();
        waitUntilStill(data);
        // a database in its place is made whole
        const QList<std::tuple<QString, QString, QStringList>> places{
            {u"SIRKET.FDB"_s, u"AYAR"_s, {u"0"_s, u"1"_s, u"0"_s}},
            {u"DOSYA.FDB"_s, u"DOSYA"_s, {u"0"_s, u"1"_s, u"1"_s}},
        };
        for (const auto &[file, lastTable, whole] : places) {
            if (QFile::exists(data + file))
                QCOMPARE(made(data + file, lastTable), whole);
        }
        nextLogInMakesWhatIsMissing(merkan, u"after the kill: "_s);
    }

    // Databases an earlier version's killed first run left half-made in their
    // places are made again.
    void halfMadeDatabasesOfAnEarlierRunAreMadeAgain_data()
    {
        QTest::addColumn<QStringList>("halfMade");
        QTest::newRow("the company's, with no file database") << QStringList{u"SIRKET.FDB"_s};
        QTest::newRow("both") << QStringList{u"SIRKET.FDB"_s, u"DOSYA.FDB"_s};
    }
    void halfMadeDatabasesOfAnEarlierRunAreMadeAgain()
    {
        QFETCH(QStringList, halfMade);
        REQUIRE_TEST_DATABASE();
        makeWholeFirstRun();
        QVERIFY(m_whole);
        QuietProgram quiet;
        MerkanProgram &merkan = quiet.merkan;
        openFolderToServer(merkan.dataFolder(), merkan.dataFolder());
        // created and killed before anything was made in them
        std::vector<std::unique_ptr<TestDatabase>> left;
        for (const QString &file : halfMade) {
            left.push_back(std::make_unique<TestDatabase>(merkan.dataFolder() + file));
            left.back()->create();
        }
        nextLogInMakesWhatIsMissing(merkan, halfMade.join(u", "_s) + u": "_s);
    }
    void killedLogInsLeaveNoHalfMadeDatabase()
    {
        REQUIRE_TEST_DATABASE();
        QTemporaryDir work;
        const QString steps = work.filePath(u"steps.txt"_s);
        writeSteps(steps, NothingExpected);
        MerkanProgram merkan;
        useScriptedUser(merkan, steps);
        QVERIFY2(merkan.start(), merkan.output().constData());
        QVERIFY2(merkan.endCleanly(), merkan.output().constData());

        const QString company = merkan.dataFolder() + u"SIRKET.FDB"_s;
        const QString files = merkan.dataFolder() + u"DOSYA.FDB"_s;
        {
            auto connection = TestDatabase::connectionTo(company);
            connection->Open();
            dbRun(*connection, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF) VALUES (1, 'ABC', 'ABC', 1)"_s,
                                u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s,
                                u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD) VALUES (900, 'AYSE', 'X')"_s});
        }
        {
            auto connection = TestDatabase::connectionTo(files);
            connection->Open();
            dbRun(*connection, {u"INSERT INTO DOSYA (BLKODU, BAGKODU, DOSYAADI) VALUES (900, 'KP_DENEME', 'a.txt')"_s});
        }
        // the year before, made and brought by a log-in as a whole
        QVERIFY2(merkan.start(), merkan.output().constData());
        QVERIFY2(merkan.endCleanly(), merkan.output().constData());
        const QString year2024 = merkan.dataFolder() + u"ABC/2024/"_s;
        const QString year2025 = merkan.dataFolder() + u"ABC/2025/"_s;
        const QString erp2024 = year2024 + u"PELMAR.FDB"_s;
        const QString documents2024 = year2024 + u"DOSYA_2.FDB"_s;
        {
            auto connection = TestDatabase::connectionTo(erp2024);
            connection->Open();
            dbRun(*connection, {u"INSERT INTO MAIL_SMS_LOG (BLKODU, MODUL, KONU) VALUES (900, 'CARI', 'korunur')"_s});
        }
        const QStringList wholeErp = wholeness(erp2024);
        const QStringList wholeDocuments = wholeness(documents2024);
        QCOMPARE(wholeErp.value(0), OnMuhasebeDBSurum);
        QCOMPARE(wholeDocuments.value(0), Dosya2DBSurum);
        const auto seeded = [&] {
            return rows(company, u"SELECT SIRKETKODU FROM SIRKET ORDER BY BLKODU"_s)
                + rows(company, u"SELECT BLKODU || '|' || CALISMA_YILI FROM SIRKET_YIL ORDER BY BLKODU"_s)
                + rows(company, u"SELECT USERNAME || '|' || USERPWD FROM PERSONEL WHERE BLKODU=900"_s)
                + rows(files, u"SELECT BAGKODU || '|' || DOSYAADI FROM DOSYA WHERE BLKODU=900"_s)
                + rows(erp2024, u"SELECT MODUL || '|' || KONU FROM MAIL_SMS_LOG WHERE BLKODU=900"_s) + wholeness(erp2024)
                + wholeness(documents2024);
        };
        {
            auto connection = TestDatabase::connectionTo(company);
            connection->Open();
            dbRun(*connection, {u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 1, 2025)"_s});
        }
        const QStringList before = seeded();

        const QString logFolder = merkan.folder().filePath(u"Settings/Ini/DBUpdate/FB/"_s);
        const QString erpLog = logFolder + u"ABC_2025_PELMAR.Log"_s;
        const int erpLogLines = lineCount(logFolder + u"ABC_2024_PELMAR.Log"_s);
        QVERIFY(erpLogLines > 10);
        const QString aside = year2025 + u"olusturuluyor.tmp/"_s;
        int logAtStart = 0;
        const QList<KillPoint> points{
            {u"while the ERP database is being made"_s,
             [&] { return QFile::exists(aside + u"PELMAR.FDB"_s) || QFile::exists(year2025 + u"PELMAR.FDB"_s); }},
            {u"halfway through the ERP database's structure update"_s,
             [&] { return lineCount(erpLog) >= logAtStart + erpLogLines / 2; }},
            {u"once the ERP database is brought, while the documents' is"_s,
             [&] { return QFile::exists(logFolder + u"ABC_2025_DOSYA_2.Log"_s); }},
            {u"as the ERP database is put in its place"_s, [&] { return QFile::exists(year2025 + u"PELMAR.FDB"_s); }},
        };
        for (const KillPoint &point : points) {
            logAtStart = lineCount(erpLog);
            QVERIFY(merkan.launch());
            QVERIFY2(QTest::qWaitFor([&] { return point.reached() || !merkan.running(); }, WorkMs),
                     qPrintable(point.name));
            QVERIFY2(merkan.running(), qPrintable(point.name + u": "_s + QString::fromUtf8(merkan.output())));
            merkan.kill();
            waitUntilStill(merkan.dataFolder());
            // a database under its own name is whole
            for (const auto &[file, whole] : {std::pair{u"PELMAR.FDB"_s, wholeErp}, {u"DOSYA_2.FDB"_s, wholeDocuments}}) {
                if (QFile::exists(year2025 + file))
                    QVERIFY2(wholeness(year2025 + file) == whole, qPrintable(point.name + u": "_s + file));
            }
            QCOMPARE(seeded(), before);
        }

        QVERIFY2(merkan.start(), merkan.output().constData());
        QVERIFY2(merkan.endCleanly(), merkan.output().constData());
        QCOMPARE(wholeness(year2025 + u"PELMAR.FDB"_s), wholeErp);
        QCOMPARE(wholeness(year2025 + u"DOSYA_2.FDB"_s), wholeDocuments);
        QVERIFY(!QFileInfo::exists(aside));
        QCOMPARE(seeded(), before);
    }

    // The real program killed while the year form makes a new company's
    // first year and brings its databases to the structure: whatever point
    // the kill comes at, no database of the year stands under its own name
    // half-made, and the next log-in makes and brings what is missing, without
    // a message, every other database keeping its rows.
    void killedYearFormsLeaveNoHalfMadeDatabase()
    {
        REQUIRE_TEST_DATABASE();
        QTemporaryDir work;
        const QString steps = work.filePath(u"steps.txt"_s);
        writeSteps(steps, NothingExpected);
        MerkanProgram merkan;
        useScriptedUser(merkan, steps);
        merkan.setEnvironment(u"MERKAN_TEST_GATE"_s, TestDatabase::password());
        QVERIFY2(merkan.start(), merkan.output().constData());
        QVERIFY2(merkan.endCleanly(), merkan.output().constData());

        const QString company = merkan.dataFolder() + u"SIRKET.FDB"_s;
        const QString files = merkan.dataFolder() + u"DOSYA.FDB"_s;
        const auto run = [](const QString &database, const QStringList &statements) {
            auto connection = TestDatabase::connectionTo(database);
            connection->Open();
            dbRun(*connection, statements);
        };
        // keys above those the form draws
        run(company, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF) VALUES (900, 'ABC', 'ABC', 1)"_s,
                      u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (900, 900, 2024)"_s,
                      u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD) VALUES (900, 'AYSE', 'X')"_s});
        run(files, {u"INSERT INTO DOSYA (BLKODU, BAGKODU, DOSYAADI) VALUES (900, 'KP_DENEME', 'a.txt')"_s});
        // a year made and brought by a log-in as a whole
        QVERIFY2(merkan.start(), merkan.output().constData());
        QVERIFY2(merkan.endCleanly(), merkan.output().constData());
        const QString erp2024 = merkan.dataFolder() + u"ABC/2024/PELMAR.FDB"_s;
        const QString documents2024 = merkan.dataFolder() + u"ABC/2024/DOSYA_2.FDB"_s;
        run(erp2024, {u"INSERT INTO MAIL_SMS_LOG (BLKODU, MODUL, KONU) VALUES (900, 'CARI', 'korunur')"_s});
        const QStringList wholeErp = wholeness(erp2024);
        const QStringList wholeDocuments = wholeness(documents2024);
        QCOMPARE(wholeErp.value(0), OnMuhasebeDBSurum);
        QCOMPARE(wholeDocuments.value(0), Dosya2DBSurum);
        const auto seeded = [&] {
            return rows(company, u"SELECT SIRKETKODU || '|' || CALISMA_YILI FROM SIRKET S JOIN SIRKET_YIL Y ON "
                                 "Y.BLMASKODU=S.BLKODU WHERE S.BLKODU=900"_s)
                + rows(company, u"SELECT USERNAME || '|' || USERPWD FROM PERSONEL WHERE BLKODU=900"_s)
                + rows(files, u"SELECT BAGKODU || '|' || DOSYAADI FROM DOSYA WHERE BLKODU=900"_s)
                + rows(erp2024, u"SELECT MODUL || '|' || KONU FROM MAIL_SMS_LOG WHERE BLKODU=900"_s) + wholeness(erp2024)
                + wholeness(documents2024);
        };
        const QStringList before = seeded();

        const QString logFolder = merkan.folder().filePath(u"Settings/Ini/DBUpdate/FB/"_s);
        const int erpLogLines = lineCount(logFolder + u"ABC_2024_PELMAR.Log"_s);
        QVERIFY(erpLogLines > 10);
        // a company of its own for each point, made on the form with its year
        QString code;
        const int year = 2025;
        const auto folder = [&] { return merkan.dataFolder() + code + u"/2025/"_s; };
        const auto log = [&](const QString &database) { return logFolder + code + u"_2025_"_s + database + u".Log"_s; };
        const QList<KillPoint> points{
            {u"while the ERP database is being made"_s,
             [&] {
                 return QFile::exists(folder() + u"olusturuluyor.tmp/PELMAR.FDB"_s)
                     || QFile::exists(folder() + u"PELMAR.FDB"_s);
             }},
            {u"halfway through the ERP database's structure update"_s,
             [&] { return lineCount(log(u"PELMAR"_s)) >= erpLogLines / 2; }},
            {u"once the ERP database is brought, while the documents' is"_s,
             [&] { return QFile::exists(log(u"DOSYA_2"_s)); }},
            {u"as the ERP database is put in its place"_s, [&] { return QFile::exists(folder() + u"PELMAR.FDB"_s); }},
        };
        for (qsizetype n = 0; n < points.size(); ++n) {
            const KillPoint &point = points[n];
            code = u"YF"_s + QString::number(n + 1);
            const QString at = point.name + u": "_s;
            writeSteps(steps, yearFormSteps(code, year));
            QVERIFY(merkan.launch());
            if (!QTest::qWaitFor([&] { return point.reached() || !merkan.running(); }, WorkMs))
                QFAIL(qPrintable(at + QString::fromUtf8(merkan.output())));
            if (!merkan.running())
                QFAIL(qPrintable(at + u"ended with %1: "_s.arg(merkan.waitForEnd(0)) + QString::fromUtf8(merkan.output())));
            merkan.kill();
            waitUntilStill(merkan.dataFolder());
            // the year is saved before its databases are made
            QCOMPARE(rows(company, u"SELECT CALISMA_YILI FROM SIRKET_YIL Y JOIN SIRKET S ON S.BLKODU=Y.BLMASKODU "
                                   "WHERE S.SIRKETKODU='%1'"_s.arg(code)),
                     QStringList{QString::number(year)});
            // a database under its own name is whole
            for (const auto &[file, whole] : {std::pair{u"PELMAR.FDB"_s, wholeErp}, {u"DOSYA_2.FDB"_s, wholeDocuments}}) {
                if (QFile::exists(folder() + file))
                    QVERIFY2(wholeness(folder() + file) == whole, qPrintable(at + file));
            }
            QCOMPARE(seeded(), before);

            // the next log-in makes and brings what the year lacks
            writeSteps(steps, NothingExpected);
            QVERIFY2(merkan.start(), qPrintable(at + QString::fromUtf8(merkan.output())));
            QVERIFY2(merkan.endCleanly(), qPrintable(at + QString::fromUtf8(merkan.output())));
            QVERIFY2(wholeness(folder() + u"PELMAR.FDB"_s) == wholeErp, qPrintable(at));
            QVERIFY2(wholeness(folder() + u"DOSYA_2.FDB"_s) == wholeDocuments, qPrintable(at));
            QVERIFY2(!QFileInfo::exists(folder() + u"olusturuluyor.tmp"_s), qPrintable(at));
            QCOMPARE(seeded(), before);
        }
    }
};

QTEST_GUILESS_MAIN(TestMerkanLoginKilled)
#include "tst_merkanloginkilled.moc"
