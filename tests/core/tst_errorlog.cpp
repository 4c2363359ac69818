/*
 * Checks the error log behind HataLogAc, HataLogYaz and HataLogKapat: the form and encoding of a
 * line, the size at which the file starts anew, its default place, and writing while closed. The
 * log is shared by the whole process, so the tests close it before they read the file.
 */
#include "core/ErrorLog.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestErrorLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineInAnsiCodePage();
    void sizeRule_data();
    void sizeRule();
    void settingsFolderByDefault();
    void closedLogWritesNothing();
};

void TestErrorLog::lineInAnsiCodePage()
{
    TempProgramFolder folder;
    HataLogAc(folder.filePath(u"Error_Stack.Ini"_s));
    QVERIFY(HataLogAcik());
    HataLogYaz(u"Bağlantı koptu"_s);
    HataLogKapat();
    const QByteArray log = folder.readFile(u"Error_Stack.Ini"_s);
    static const QRegularExpression shape(u"^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d : $"_s);
    // In the Turkish ANSI code page ğ is the byte F0 and ı is FD; UTF-8 would take two bytes for
    // each.
    QVERIFY2(log.endsWith(" : Ba\xF0lant\xFD koptu\r\n"), log.constData());
    // The colons inside the time have no spaces around them, so the first " : " marks the end of
    // the time stamp.
    QVERIFY2(shape.match(QString::fromLatin1(log.left(log.indexOf(" : ") + 3))).hasMatch(), log.constData());
}

void TestErrorLog::sizeRule_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("kept");
    QTest::newRow("at the limit: appended") << qint64(20'000'000) << true;
    QTest::newRow("above the limit: started anew") << qint64(20'000'001) << false;
}

void TestErrorLog::sizeRule()
{
    QFETCH(qint64, size);
    QFETCH(bool, kept);
    TempProgramFolder folder;
    const QString path = folder.filePath(u"Error_Stack.Ini"_s);
    {
        // The inner block closes this handle before the log opens the same path; resize gives the
        // length without writing data.
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        QVERIFY(existing.resize(size));
    }
    HataLogAc(path);
    HataLogYaz(u"x"_s);
    HataLogKapat();
    // The pattern is as long as a real time stamp, so the line counts 25 bytes: the file ends at
    // 20,000,025 if kept and 25 if started anew.
    const qint64 line = qint64(QByteArray("dd.MM.yyyy hh:mm:ss : x\r\n").size());
    QCOMPARE(QFileInfo(path).size(), (kept ? size : 0) + line);
}

void TestErrorLog::settingsFolderByDefault()
{
    // Must exist before HataLogAc, which without a path picks Settings/Ini below the program
    // folder.
    TempProgramFolder folder;
    HataLogAc();
    HataLogYaz(u"ilk"_s);
    HataLogKapat();
    QVERIFY(folder.readFile(u"Settings/Ini/Error_Stack.Ini"_s).endsWith(" : ilk\r\n"));
}

void TestErrorLog::closedLogWritesNothing()
{
    // Closing first makes the test independent of what ran before it.
    HataLogKapat();
    QVERIFY(!HataLogAcik());
    HataLogYaz(u"lost"_s); // never raises
}

QTEST_GUILESS_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
