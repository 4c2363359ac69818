#include "core/files/ScriptArchive.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSqlServerArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void databaseParts()
    {
        TempProgramFolder program;
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsMS.azt"), program.filePath(u"mtsMS.azt"_s)));
        const QStringList company = ArsivParcaOku(u"mtsMS.azt"_s, u"sirketdb"_s);
        const QStringList files = ArsivParcaOku(u"mtsMS.azt"_s, u"dosyadb"_s);
        const QStringList erp = ArsivParcaOku(u"mtsMS.azt"_s, u"pelmardb"_s);
        for (const QStringList &part : {company, files, erp}) {
            const QString text = part.join(u'\n');
            for (const QString &firebird : {u"GENERATOR"_s, u"BLOB SUB_TYPE"_s, u"TIMESTAMP"_s, u"PXW_TURK"_s, u"DOMAIN"_s,
                                            u"CREATE DATABASE"_s})
                QVERIFY2(!text.contains(firebird), qPrintable(firebird));
        }
        QVERIFY(company.contains(u"CREATE TABLE SIRKET ("_s));
        QVERIFY(company.contains(u"  YETKI_BLOB TEXT,"_s));
        QCOMPARE(files.mid(0, 5), (QStringList{u"CREATE TABLE DOSYA ("_s, u"  BLKODU BIGINT NOT NULL PRIMARY KEY,"_s,
                                               u"  BAGKODU VARCHAR(30),"_s, u"  DOSYAADI VARCHAR(75),"_s,
                                               u"  FILEDATA VARBINARY(MAX),"_s}));
        QVERIFY(erp.contains(u"CREATE TABLE AYAR ("_s));
        QVERIFY(erp.contains(u"  GENEL_BLOB TEXT,"_s));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestSqlServerArchive)
#include "tst_sqlserverarchive.moc"
