// The service's monthly log: one dated line an entry, whatever the text holds.
#include "service/ServiceLog.h"
#include "platform/CodePage1254.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestServiceLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachEntryIsOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // after the date and " : "; empty when skipped
        QTest::newRow("one line") << u"Service active"_s << u"Service active"_s;
        QTest::newRow("a server's message over lines")
            << u"Unable to complete network request to host \"127.0.0.1\".\n-Failed to establish a connection.\n"
               "-Bağlantı reddedildi"_s
            << u"Unable to complete network request to host \"127.0.0.1\". | -Failed to establish a connection. | "
               "-Bağlantı reddedildi"_s;
        QTest::newRow("CR LF, CR and blank lines")
            << u"\r\nbir\r\n\r\niki\rüç\n  \n"_s << u"bir | iki | üç"_s;
        QTest::newRow("blank") << u" \r\n\t"_s << QString();
    }

    void eachEntryIsOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QTemporaryDir settings;
        NkServiceLog log;
        log.LogAc(settings.path() + u'/');
        log.LogYaz(text);
        log.LogYaz(u"Service stopped"_s);
        log.close();
        QFile file(log.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = platform::fromCodePage1254(file.readAll()).split(u"\r\n"_s);
        static const QRegularExpression dated(u"^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d : "_s);
        QStringList entries;
        for (const QString &line : lines.first(lines.size() - 1)) {
            QVERIFY2(dated.match(line).hasMatch(), qPrintable(line));
            entries << line.mid(dated.match(line).capturedLength());
        }
        QCOMPARE(lines.last(), QString());
        const QStringList expected = written.isEmpty() ? QStringList() : QStringList{written};
        QCOMPARE(entries, expected + QStringList{u"Service stopped"_s});
    }
};

MERKAN_TEST_GUILESS_MAIN(TestServiceLog)
#include "tst_servicelog.moc"
