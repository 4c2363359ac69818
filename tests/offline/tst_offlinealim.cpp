#include "core/NkErrors.h"
#include "tests/offline/OfflineAlimSite.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

// The receive of a whole package into the branch's data folder.
class TestOfflineAlim : public QObject
{
    Q_OBJECT

    std::unique_ptr<OfflineAlimSite> m_site;

    struct Run
    {
        QStringList log;
        bool announced = false;
        QString error;
    };

    Run receive(const QString &archive, qint64 size, bool resimIste)
    {
        Run run;
        NkOfflineAlim alim(m_site->ayarlar(resimIste));
        alim.Log = [&run](const QString &text) { run.log << text; };
        alim.ArsivAlindi = [&run] { run.announced = true; };
        try {
            alim.Kur(archive, size);
        } catch (const NkError &error) {
            run.error = error.message();
        }
        return run;
    }

    QString data() const { return QDir::cleanPath(m_site->dataFolder()); }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_site = std::make_unique<OfflineAlimSite>();
    }

    void cleanupTestCase() { m_site.reset(); }

    void init()
    {
        if (m_site)
            m_site->resetToOld();
    }

    void entryNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("sqlServer");
        QTest::addColumn<bool>("valid");
        QTest::newRow("company") << u"SIRKET.FDB"_s << false << true;
        QTest::newRow("file database, any case") << u"dosya.fdb"_s << false << true;
        QTest::newRow("year") << u"ABC/2026/PELMAR.FDB"_s << false << true;
        QTest::newRow("ledger") << u"ABC/2026/GMUHASEBE.FDB"_s << false << true;
        QTest::newRow("backup on SQL Server") << u"ABC/2026/PELMAR.BCK"_s << true << true;
        QTest::newRow("database file on SQL Server") << u"SIRKET.FDB"_s << true << false;
        QTest::newRow("parent") << u"../SIRKET.FDB"_s << false << false;
        QTest::newRow("parent as code") << u"../2026/PELMAR.FDB"_s << false << false;
        QTest::newRow("dot code") << u"./2026/PELMAR.FDB"_s << false << false;
        QTest::newRow("absolute") << u"/tmp/SIRKET.FDB"_s << false << false;
        QTest::newRow("drive") << u"C:/SIRKET.FDB"_s << false << false;
        QTest::newRow("backslash") << u"ABC\\2026\\PELMAR.FDB"_s << false << false;
        QTest::newRow("other file") << u"notes.txt"_s << false << false;
        QTest::newRow("other database") << u"ABC/2026/SIRKET.FDB"_s << false << false;
        QTest::newRow("year not a year") << u"ABC/20x6/PELMAR.FDB"_s << false << false;
        QTest::newRow("folder entry") << u"ABC/"_s << false << false;
        QTest::newRow("too deep") << u"ABC/2026/X/PELMAR.FDB"_s << false << false;
    }
    void entryNames()
    {
        QFETCH(QString, entry);
        QFETCH(bool, sqlServer);
        QFETCH(bool, valid);
        QCOMPARE(NkOfflineAlim::GecerliGiris(entry, sqlServer ? dbtSQLServer : dbtFirebird), valid);
    }

    // The package replaces the data folder; the old one is kept as "_OLD",
    // the file database stays the branch's own unless pictures were asked.
    void installs_data()
    {
        QTest::addColumn<bool>("resimIste");
        QTest::newRow("pictures not asked") << false;
        QTest::newRow("pictures asked") << true;
    }
    void installs()
    {
        QFETCH(bool, resimIste);
        const QByteArray oldFile = m_site->fileBytes(u"DOSYA.FDB"_s);
        QDir().mkpath(data() + u"_OLD/leftover"_s);
        const QString archive = m_site->archive();
        const Run run = receive(archive, QFileInfo(archive).size(), resimIste);
        QCOMPARE(run.error, QString());
        QVERIFY(run.announced);
        QCOMPARE(run.log, (QStringList{u"Sıkıştırılmış dosya açılıyor"_s, u"OK..."_s,
                                       u"\"%1_OLD/\" dizini silindi."_s.arg(data()), u"Data klasörü taşınıyor..."_s,
                                       u"Data klasörü taşındı..."_s, u"İşlem Tamamlandı."_s}));
        QVERIFY(!QFileInfo::exists(archive));
        QVERIFY(!QFileInfo::exists(data() + u"_NEW"_s));
        QVERIFY(!QFileInfo::exists(data() + u"_OLD/leftover"_s));
        QVERIFY(QFileInfo::exists(data() + u"_OLD/SIRKET.FDB"_s));
        // byte for byte before anything opens it again
        QCOMPARE(m_site->fileBytes(u"DOSYA.FDB"_s) == oldFile, !resimIste);
        const QStringList rows = m_site->rows();
        for (const QString &entry : OfflineAlimSite::Entries())
            QVERIFY2(rows.contains(entry + u"=%1 "_s.arg(resimIste || entry != u"DOSYA.FDB" ? u"new"_s : u"old"_s) + entry),
                     qPrintable(rows.join(u", "_s)));
        QVERIFY(QDir(data()).entryList({u"OFFLINE_ALIM*"_s}).isEmpty());
    }

    // A refused package leaves the data folder as it was and usable, and
    // nothing staged beside it.
    void refuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("size") << u"size"_s << u"Transfer edilen dosya boyutları eşit değil."_s;
        QTest::newRow("damaged") << u"damaged"_s << u"arşivi açılamadı"_s;
        QTest::newRow("parent") << u"../SIRKET.FDB"_s << u"Paket tanınmayan bir dosya içeriyor, alınmadı: ../SIRKET.FDB"_s;
        QTest::newRow("absolute") << u"/tmp/SIRKET.FDB"_s << u"alınmadı: /tmp/SIRKET.FDB"_s;
        QTest::newRow("other") << u"notes.txt"_s << u"alınmadı: notes.txt"_s;
        QTest::newRow("attached") << u"attached"_s << u"Data klasörü taşınamadığı için işlem iptal edildi."_s;
        QTest::newRow("unreadable database") << u"unreadable"_s << u"SIRKET.FDB"_s;
    }
    void refuses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QString archive = m_site->archive();
        qint64 size = QFileInfo(archive).size();
        std::unique_ptr<TNkAdConnection> holder;
        if (kind == u"size") {
            size += 1;
        } else if (kind == u"damaged") {
            QFile file(archive);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.resize(size / 2);
            file.close();
            size = QFileInfo(archive).size();
        } else if (kind == u"attached") {
            holder = TestDatabase::connectionTo(m_site->dataFolder() + u"ABC/2026/PELMAR.FDB"_s);
            holder->Open();
        } else if (kind == u"unreadable") {
            const QString junk = m_site->root() + u"/junk.FDB"_s;
            QFile file(junk);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(70'000, 'x'));
            file.close();
            QFile::remove(archive);
            archive = m_site->archiveOf({{u"SIRKET.FDB"_s, junk}});
            size = QFileInfo(archive).size();
        } else {
            QFile::remove(archive);
            const QString file = m_site->root() + u"/some.FDB"_s;
            QFile(file).open(QIODevice::WriteOnly);
            // written as given: the writer takes the names it is handed
            archive = m_site->archiveOf({{u"SIRKET.FDB"_s, file}, {kind, file}});
            size = QFileInfo(archive).size();
        }
        const Run run = receive(archive, size, true);
        QVERIFY2(run.error.contains(error), qPrintable(run.error));
        holder.reset();
        QCOMPARE(m_site->state(), u"old"_s);
        QVERIFY(!QFileInfo::exists(data() + u"_NEW"_s));
        QVERIFY(!QFileInfo::exists(archive));
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(m_site->root() + u"/tmp/SIRKET.FDB"_s)));
    }

    // The next start after a swap cut short: finished when the new folder
    // was whole, else undone; staging beside a whole folder goes.
    void nextStart_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("state");
        QTest::newRow("after the first rename, new whole") << u"renamed"_s << u"new"_s;
        QTest::newRow("after the first rename, new not marked") << u"renamedUnmarked"_s << u"old"_s;
        QTest::newRow("before the renames") << u"staged"_s << u"old"_s;
        QTest::newRow("after both renames") << u"swapped"_s << u"new"_s;
        QTest::newRow("after the first rename, data made empty") << u"renamedEmpty"_s << u"new"_s;
    }
    void nextStart()
    {
        QFETCH(QString, cut);
        QFETCH(QString, state);
        // a whole new folder beside the data, made by a receive that is then rewound
        const QString archive = m_site->archive();
        QCOMPARE(receive(archive, QFileInfo(archive).size(), true).error, QString());
        QVERIFY(QDir().rename(data(), data() + u"_NEW"_s));
        QVERIFY(QDir().rename(data() + u"_OLD"_s, data()));
        QFile marker(data() + u"_NEW/OFFLINE_ALIM.TAMAM"_s);
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        if (cut == u"renamed" || cut == u"renamedUnmarked" || cut == u"renamedEmpty") {
            QVERIFY(QDir().rename(data(), data() + u"_OLD"_s));
            if (cut == u"renamedEmpty")
                QVERIFY(QDir().mkpath(data()));
            if (cut == u"renamedUnmarked")
                QVERIFY(QFile::remove(data() + u"_NEW/OFFLINE_ALIM.TAMAM"_s));
        } else if (cut == u"swapped") {
            QVERIFY(QDir().rename(data(), data() + u"_OLD"_s));
            QVERIFY(QDir().rename(data() + u"_NEW"_s, data()));
        }
        NkOfflineAlim::Tamamla(m_site->dataFolder());
        QCOMPARE(m_site->state(), state);
        QVERIFY(!QFileInfo::exists(data() + u"_NEW"_s));
        QVERIFY(!QFileInfo::exists(data() + u"/OFFLINE_ALIM.TAMAM"_s));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineAlim)
#include "tst_offlinealim.moc"
