#include "controls/K_ImageCropFormU.h"
#include "controls/NkDBDosya.h"
#include "core/NkErrors.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/sql/NkScalarQuery.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

// Files and pictures of DOSYA in a file database on the private server.
class TestNkDBDosya : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TNkAdConnection> m_template;
    std::unique_ptr<TNkGenelCmp> m_genel;
    std::unique_ptr<TNkDBResDosya> m_store;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    int m_cropWindows = 0;

    QString picture(const QString &name, QSize size, Qt::GlobalColor colour) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_folder->filePath(name);
        image.save(path);
        return path;
    }

    QString document(const QString &name, qsizetype bytes) const
    {
        QByteArray content(bytes, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char &c : content)
            c = char(generator.bounded(256));
        m_folder->writeFile(name, content);
        return m_folder->filePath(name);
    }

    QStringList cropFolders() const
    {
        return QDir(m_genel->TempDizini()).entryList({u"crop_*"_s}, QDir::Dirs);
    }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        m_folder = std::make_unique<TempProgramFolder>();
        m_database = std::make_unique<TestDatabase>();
        m_database->create();
        auto setup = m_database->connection();
        setup->Open();
        nkInstallFirebirdBaseObjects(*setup, TestCharSet{}.name, TestCharSet{}.collation);
        dbRun(*setup, dbFileTable());
        setup.reset();
        m_template = m_database->connection();
        m_genel = std::make_unique<TNkGenelCmp>();
        m_dialogs = ScriptedDialogs::install();
        m_store = std::make_unique<TNkDBResDosya>();
        m_store->Open(m_template.get(), m_genel.get(), true, m_database->path());
        m_cropWindows = 0;
        // the crop dialog is confirmed as it opens, its frame left over the whole picture
        m_store->OnCropWindow = [this](TK_ImageCropFormF &window) {
            ++m_cropWindows;
            QMetaObject::invokeMethod(
                &window, [&window] { QTest::mouseClick(window.Button(u"BtnTamam"_s), Qt::LeftButton); },
                Qt::QueuedConnection);
        };
    }

    void cleanup()
    {
        m_store.reset();
        m_dialogs.reset();
        m_genel.reset();
        m_template.reset();
        m_database.reset();
        m_folder.reset();
    }

    void pictureStoredReadReplacedRemoved()
    {
        const QString key = QString::fromLatin1(NkDosyaAnahtari::SirketLogo) + u"7"_s;
        QVERIFY(m_store->Active());
        QVERIFY(m_store->DosyaEkle(picture(u"logo.png"_s, QSize(60, 40), Qt::red), key));
        QCOMPARE(m_cropWindows, 1);
        QCOMPARE(m_store->GetRecordCount(key), 1);
        QCOMPARE(nkReadScalar(m_store->Connection(), u"SELECT BLKODU FROM DOSYA"_s).toLongLong(), 1);
        QCOMPARE(nkReadScalar(m_store->Connection(), u"SELECT DOSYAADI FROM DOSYA"_s).toString(), u"logo.png"_s);
        // the temporary copy went with the storing; its folder is the user's own
        QVERIFY(cropFolders().isEmpty());
        QCOMPARE(QFileInfo(m_genel->TempDizini()).permissions()
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        // committed on the store's own connection: another session sees it
        auto other = m_database->connection();
        other->Open();
        QCOMPARE(dbScalar(*other, u"SELECT COUNT(*) FROM DOSYA"_s).toInt(), 1);

        QLabel image;
        QVERIFY(m_store->ResimOku(key, &image));
        QCOMPARE(image.pixmap().size(), QSize(60, 40));
        QCOMPARE(image.pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));

        QVERIFY(m_store->DosyaDegistir(picture(u"yeni.jpg"_s, QSize(30, 50), Qt::blue), key));
        QCOMPARE(m_store->GetRecordCount(key), 1);
        QVERIFY(m_store->ResimOku(key, &image));
        QCOMPARE(image.pixmap().size(), QSize(30, 50));

        QVERIFY(m_store->DosyaSil(key));
        QCOMPARE(m_store->GetRecordCount(key), 0);
        QVERIFY(!m_store->ResimOku(key, &image));
        QVERIFY(image.pixmap().isNull());
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    // Documents pass without the crop dialog; an owner with two rows shows no picture.
    void twoDocumentsShowNoPicture()
    {
        const QString key = QString::fromLatin1(NkDosyaAnahtari::PersonelResim) + u"3"_s;
        QVERIFY(m_store->DosyaEkle(document(u"sozlesme.pdf"_s, 3000), key));
        QVERIFY(m_store->DosyaEkle(picture(u"foto.bmp"_s, QSize(20, 20), Qt::green), key));
        QCOMPARE(m_cropWindows, 1);
        QCOMPARE(m_store->GetRecordCount(key), 2);
        QCOMPARE(m_store->GetRecordCount(QString::fromLatin1(NkDosyaAnahtari::PersonelImza) + u"3"_s), 0);
        QLabel image;
        image.setPixmap(QPixmap(4, 4));
        QVERIFY(!m_store->ResimOku(key, &image));
        QVERIFY(image.pixmap().isNull());
    }

    // A file above the size setting is refused with a message, and a
    // replacement by it leaves the stored file in place.
    void tooLargeIsRefused()
    {
        ScriptedSettings settings({{u"DOSYA_MAX_KB"_s, u"2"_s}});
        const QString key = u"KP_SRLG_1"_s;
        QVERIFY(m_store->DosyaEkle(document(u"kucuk.pdf"_s, 2048), key));
        const QString large = document(u"buyuk.pdf"_s, 2049);
        QVERIFY(!m_store->DosyaEkle(large, key));
        QVERIFY(!m_store->DosyaDegistir(large, key));
        QCOMPARE(m_dialogs->texts(), QStringList(2, u"Maksimum 2 KB boyutunda dosya ekleyebilirsiniz."_s));
        QCOMPARE(m_store->GetRecordCount(key), 1);
        QCOMPARE(nkReadScalar(m_store->Connection(), u"SELECT DOSYAADI FROM DOSYA"_s).toString(), u"kucuk.pdf"_s);
    }

    // A delete the database refuses is reported and no second row follows it.
    void failedDeleteAddsNothing()
    {
        const QString key = u"KP_PERSON2_9"_s;
        QVERIFY(m_store->DosyaEkle(document(u"imza.pdf"_s, 100), key));
        auto setup = m_database->connection();
        setup->Open();
        dbRun(*setup, {u"CREATE EXCEPTION DOSYA_KILITLI 'kilitli'"_s,
                       u"CREATE TRIGGER DOSYA_SILINMEZ FOR DOSYA BEFORE DELETE AS BEGIN EXCEPTION DOSYA_KILITLI; END"_s});
        setup.reset();
        m_store->ReOpen();
        QVERIFY(!m_store->DosyaDegistir(document(u"yeni.pdf"_s, 100), key));
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY2(m_dialogs->texts().first().startsWith(u"Dosya silinemedi : "_s), qPrintable(m_dialogs->texts().first()));
        QCOMPARE(m_store->GetRecordCount(key), 1);
        QCOMPARE(nkReadScalar(m_store->Connection(), u"SELECT DOSYAADI FROM DOSYA"_s).toString(), u"imza.pdf"_s);
    }

    // The old file goes in the transaction that stores the new one: a refused
    // new row leaves the old one in place.
    void failedStoreKeepsTheOld()
    {
        const QString key = QString::fromLatin1(NkDosyaAnahtari::SirketLogo) + u"3"_s;
        QVERIFY(m_store->DosyaEkle(document(u"eski.pdf"_s, 100), key));
        auto setup = m_database->connection();
        setup->Open();
        dbRun(*setup, {u"CREATE EXCEPTION DOSYA_RED 'red'"_s,
                       u"CREATE TRIGGER DOSYA_YENI_RED FOR DOSYA BEFORE INSERT AS BEGIN EXCEPTION DOSYA_RED; END"_s});
        setup.reset();
        m_store->ReOpen();
        QVERIFY_THROWS_EXCEPTION(NkError, m_store->DosyaDegistir(document(u"yeni.pdf"_s, 100), key));
        QCOMPARE(m_store->GetRecordCount(key), 1);
        QCOMPARE(nkReadScalar(m_store->Connection(), u"SELECT DOSYAADI FROM DOSYA"_s).toString(), u"eski.pdf"_s);
    }
};

MERKAN_TEST_MAIN(TestNkDBDosya)
#include "tst_nkdbdosya.moc"
