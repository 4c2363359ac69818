// The company form over the data module on a fresh company database, its
// file store on the same database.
#include "organisation/K_SirketU.h"
#include "ui_K_SirketU.h"

#include "controls/NkDBDosya.h"
#include "controls/NkDBEdit.h"
#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "core/files/InstalledModules.h"
#include "formkit/NkFormRegistry.h"
#include "grid/NKRXDBGrid.h"
#include "organisation/A_SirketAramaU.h"
#include "organisation/K_CalismaYilU.h"
#include "organisation/NkAramaSonucu.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/FreePorts.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Runs `step` on the next modal window once it is up (from inside its event loop).
void onNextModal(std::function<void(QWidget *)> step)
{
    // The step is queued, not run here, so this is called before the action that opens the window:
    // exec() blocks that caller and its nested event loop delivers the call. While no modal window
    // is up, the call queues itself again, once per turn of the loop.
    QMetaObject::invokeMethod(
        qApp,
        [step] {
            if (QWidget *modal = QApplication::activeModalWidget())
                step(modal);
            else
                onNextModal(step);
        },
        Qt::QueuedConnection);
}

// An HTTP server on 127.0.0.1 answering one request with a body, on a thread
// of its own: the franchise test waits for its answer on the main thread.
class OneRequestHttpServer
{
public:
    // Returns only once the thread is listening, so address() has a real port from the start. The
    // promise is a local of this constructor, handed to the thread by reference; port.get() blocks
    // until serve() has set it.
    explicit OneRequestHttpServer(QByteArray body)
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        m_thread = std::thread([this, body = std::move(body), &listening] { serve(body, listening); });
        m_port = port.get();
    }
    // A std::thread destroyed while still joinable ends the program, so the destructor joins as
    // well when a test returned early.
    ~OneRequestHttpServer() { finish(); }
    QString address() const { return u"http://127.0.0.1:%1/fc"_s.arg(m_port); }
    // The request as it arrived, once it was answered.
    QByteArray finish()
    {
        // After the first join the thread is no longer joinable, so a second call, such as the
        // destructor's, just returns the stored request. The join also makes reading m_request
        // possible without a lock, since serve() has ended by then.
        if (m_thread.joinable())
            m_thread.join();
        return m_request;
    }

private:
    // Runs wholly on the server's thread. The server and its socket are created here because Qt
    // sockets belong to the thread that makes them, and the blocking waitFor calls stand in for an
    // event loop, which this thread does not run.
    void serve(const QByteArray &body, std::promise<quint16> &listening)
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port, so parallel runs do not collide.
        server.listen(QHostAddress::LocalHost, 0);
        // The port is published before the wait for a client: the constructor is blocked on it,
        // and the client cannot connect until the constructor has returned.
        listening.set_value(server.serverPort());
        // With no client within 30 seconds the thread ends and m_request stays empty, so finish()
        // cannot hang for ever.
        if (!server.waitForNewConnection(30'000))
            return;
        QTcpSocket *socket = server.nextPendingConnection();
        // A request may arrive in several pieces, so reading goes on until header and body are
        // both in. A timeout or a closed connection ends the loop too.
        while (!complete() && socket->waitForReadyRead(30'000))
            m_request += socket->readAll();
        // Content-Length counts the bytes of the UTF-8 body, not its characters; a Turkish letter
        // such as ş takes two.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->waitForBytesWritten(30'000);
        socket->disconnectFromHost();
        // With nothing left to send, the disconnect can be finished already, and waiting on an
        // unconnected socket only draws a warning from Qt.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(30'000);
    }
    // True once the blank line after the header and as many body bytes as the header announces
    // have arrived. With the blank line found at offset 200 and a length of 42, that is at 246
    // bytes: 200, the 4 bytes of the separator, and 42.
    bool complete() const
    {
        const qsizetype headerEnd = m_request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        // Header names are case-insensitive in HTTP, so the search runs on a lower-case copy.
        const QByteArray header = m_request.left(headerEnd).toLower();
        const qsizetype at = header.indexOf("content-length:");
        // 15 is the length of "content-length:". From "content-length: 42\r\n" the slice is " 42",
        // which trims to 42. When the header is missing, the length counts as 0 and the request is
        // complete at the blank line.
        const qsizetype length =
            at < 0 ? 0 : header.mid(at + 15, header.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        return m_request.size() >= headerEnd + 4 + length;
    }

    std::thread m_thread;
    quint16 m_port = 0;
    QByteArray m_request;
};

// Upper-case hex over the Latin-1 bytes of the text. franchiseTest() looks for exactly this
// spelling in the request, so a change of case or encoding on either side makes it fail.
QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace

// Each test builds its own Fixture first and the form after it. Locals are destroyed in reverse
// order, so the form goes before the module and the store it was constructed with.
class TestCompanyForm : public QObject
{
    Q_OBJECT

    // The fixture with the file store on the company database, and the forms
    // the company form opens registered.
    struct Fixture : DataModuleFixture
    {
        // A member of the derived fixture, so it is destroyed before the module in the base; the
        // destructor below takes the module's pointer to it away first.
        TNkDBResDosya store;
        Fixture()
        {
            start();
            auto setup = database.database().connection();
            setup->Open();
            // The file table is created before the store is opened on the same database.
            dbRun(*setup, dbFileTable());
            store.Open(module->Sirket_DB, &genel, true, database.database().path());
            store.DoCropImage = false;
            module->ResimDeposu = &store;
            // the offline change-log triggers are not this form's concern
            module->OfflineTriggerAyarla = nullptr;
            NkFormRegistry::Register<TK_CalismaYilF>();
            NkFormRegistry::Register<TA_SirketAramaF>();
        }
        // The body runs before the members are destroyed, so the module never holds a pointer to a
        // store that is already gone.
        ~Fixture() { module->ResimDeposu = nullptr; }
        // The form comes back shown and, if the window system allows, active. Failing to become
        // active only warns; tests that send F-keys to the form may then fail, and the warning in
        // the log explains why.
        std::unique_ptr<TK_SirketF> form()
        {
            auto made = std::make_unique<TK_SirketF>(genel, *module, store);
            made->show();
            made->activateWindow();
            // shortcuts reach the active window only
            if (!QTest::qWaitForWindowActive(made.get()))
                qWarning("the company form did not become active");
            return made;
        }
        // Counts the file rows linked to one company; for company 7 the key is KP_SRLG_7. A result
        // of 1 after a second logo shows that the old row was replaced rather than joined by
        // another.
        int logos(qint64 company) const
        {
            return scalar(u"SELECT COUNT(*) FROM DOSYA WHERE BAGKODU='KP_SRLG_%1'"_s.arg(company)).toInt();
        }
    };

    // Joins dialog texts and balloon texts, dialogs first, so a test need not care which way a
    // message was shown. Comparing with a one-element list also proves that nothing else was
    // reported.
    static QStringList messages(const ScriptedDialogs &dialogs)
    {
        QStringList texts = dialogs.texts();
        for (const auto &balloon : dialogs.balloons())
            texts << balloon.text;
        return texts;
    }

    // Each character as its own key press, as typed.
    static void typeKeys(QWidget *edit, const QString &text)
    {
        // The character travels as the text of the event, so letters such as ş or İ arrive
        // unchanged although they have no key code here. Only '\b' gets a real key, because an
        // edit recognises Backspace by its code.
        for (const QChar c : text) {
            const Qt::Key key = c == u'\b' ? Qt::Key_Backspace : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, edit, key, QString(c), Qt::NoModifier);
        }
    }

    // Writes a picture of one solid colour in the format its suffix names. One pixel read back
    // from the form is then enough to tell which picture is shown.
    static QString picture(const TempProgramFolder &folder, const QString &name, QSize size, Qt::GlobalColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.filePath(name);
        image.save(path);
        return path;
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup()
    {
        // Both the module flags and the form registry outlive a test. They are reset here because
        // a failed check returns from the test at once, while cleanup() still runs; a leftover
        // TK_SirketDevirF factory would also refer to locals of a finished test.
        nkInstalledModules() = {};
        NkFormRegistry::Register(u"TK_SirketDevirF"_s, {});
    }

    // A company typed into the form goes straight to its first working year,
    // which is made with its databases.
    void companyEnteredThroughForm()
    {
        Fixture f;
        // The test ends by looking for the year's database files on disk, so creating them has to
        // really happen.
        f.createDatabasesForReal();
        nkInstalledModules() = NkInstalledModules{true, false, false, false};
        auto form = f.form();
        Ui::TK_SirketF &ui = form->Form();
        QVERIFY(!nkSaveScreenshot(form->grab(), u"TK_SirketF"_s).isEmpty());
        QCOMPARE(f.module->SirketForm, static_cast<NkCompanyFormLink *>(form.get()));

        QTest::mouseClick(ui.NavEkle, Qt::LeftButton);
        QVERIFY(ui.DBEdit14->isEnabled());
        // İ becomes a plain i and the hyphen is dropped, which leaves izmir1. The same text is
        // later the SIRKETKODU in the table and the folder name on disk.
        typeKeys(ui.DBEdit14, u"İzmir-1"_s);
        QCOMPARE(ui.DBEdit14->text(), u"izmir1"_s);
        for (const auto &[edit, text] : {std::pair{ui.DBEdit1, u"İzmir"_s}, {ui.DBEdit4, u"İzmir Ticaret A.Ş."_s},
                                         {ui.DBEdit3, u"0232 555 00 00"_s}, {ui.DBEdit31, u"Konak"_s},
                                         {ui.DBEdit32, u"İzmir"_s}})
            typeKeys(edit, text);
        // Setting the index from code does not emit activated(), which Qt sends for a user's
        // choice only, so the signal is emitted by hand. Index 1 is stored as SIRKET_TIPI 2, as
        // checked below.
        ui.DBComboSIRKET_TIPI->setCurrentIndex(1);
        Q_EMIT ui.DBComboSIRKET_TIPI->activated(1);

        QString yearForm;
        // Queued before the save click, which does not return until the year window has closed.
        // That is also why yearForm may be captured by reference: the step has run by the time the
        // click returns.
        onNextModal([&yearForm](QWidget *modal) {
            yearForm = modal->objectName();
            auto *year = modal->findChild<QLineEdit *>(u"EditYIL"_s);
            QTest::keyClicks(year, u"2024"_s);
            QTest::mouseClick(modal->findChild<QPushButton *>(u"IQGrap1"_s), Qt::LeftButton);
        });
        QTest::mouseClick(ui.NavKaydet, Qt::LeftButton);

        // Stays empty if no modal window came up, so this check fails first and names the cause.
        QCOMPARE(yearForm, u"TK_CalismaYilF"_s);
        QCOMPARE(f.dialogs->texts(), QStringList{u"\"2024\" çalışma yılı oluşturuldu."_s});
        // A missing row gives 0 here, so the check below also covers a company that was never
        // saved.
        const qint64 company = f.scalar(u"SELECT BLKODU FROM SIRKET WHERE SIRKETKODU='izmir1'"_s).toLongLong();
        QVERIFY(company > 0);
        QCOMPARE(f.scalar(u"SELECT SIRKET_TIPI FROM SIRKET"_s).toInt(), 2);
        QCOMPARE(f.scalar(u"SELECT MUH_TIPI FROM SIRKET"_s).toInt(), 1);
        QCOMPARE(f.scalar(u"SELECT TICARI_UNVANI FROM SIRKET"_s).toString(), u"İzmir Ticaret A.Ş."_s);
        // The year row points to its company through BLMASKODU; the folder below is built from the
        // company code and the year.
        QCOMPARE(f.scalar(u"SELECT BLMASKODU FROM SIRKET_YIL WHERE CALISMA_YILI=2024"_s).toLongLong(), company);
        const QString folder = f.dataFolder() + u"izmir1/2024/"_s;
        QVERIFY(QFile::exists(folder + u"PELMAR.FDB"_s));
        QVERIFY(QFile::exists(folder + u"DOSYA_2.FDB"_s));
        // the saved company shows its years; its code stays as it is
        QVERIFY(f.dialogs->focused().contains(ui.DBGridYIL));
        QCOMPARE(ui.DBGridYIL->model()->rowCount(), 1);
        QVERIFY(!ui.DBEdit14->isEnabled());
        // The key handler is called directly because a disabled edit receives no key events. A
        // null character means the key was swallowed.
        QVERIFY(form->DBEdit14KeyPress(u'a').isNull());
        QVERIFY(!nkSaveScreenshot(form->grab(), u"TK_SirketF_Yillar"_s).isEmpty());
    }

    // Each row types text and names the code that must remain. On both engines Turkish letters
    // lose their marks and signs vanish. Firebird keeps the case, with İ giving i and ı giving I,
    // while SQL Server gives capitals throughout: "İstanbul-1" ends as istanbul1 or ISTANBUL1.
    void codeTypedKeyByKey_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("FB istanbul") << int(dbtFirebird) << u"İstanbul-1"_s << u"istanbul1"_s;
        QTest::newRow("MS istanbul") << int(dbtSQLServer) << u"İstanbul-1"_s << u"ISTANBUL1"_s;
        QTest::newRow("FB dotless i") << int(dbtFirebird) << u"ı"_s << u"I"_s;
        QTest::newRow("MS dotless i") << int(dbtSQLServer) << u"ı"_s << u"I"_s;
        QTest::newRow("FB Turkish letters") << int(dbtFirebird) << u"ÇÖÜçöüĞğŞş"_s << u"COUcouGgSs"_s;
        QTest::newRow("MS Turkish letters") << int(dbtSQLServer) << u"ÇÖÜçöüĞğŞş"_s << u"COUCOUGGSS"_s;
        // The apostrophe, space, underscore, full stop and é are all dropped; é is not turned into
        // e as the Turkish letters are into theirs.
        QTest::newRow("FB signs dropped") << int(dbtFirebird) << u"a'b c_d.é"_s << u"abcd"_s;
        QTest::newRow("MS signs dropped") << int(dbtSQLServer) << u"a'b c_d.é"_s << u"ABCD"_s;
        // Backspace must pass the filter: ab, then a, then ac.
        QTest::newRow("FB backspace") << int(dbtFirebird) << u"ab\bc"_s << u"ac"_s;
    }

    void codeTypedKeyByKey()
    {
        QFETCH(int, engine);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        Fixture f;
        auto form = f.form();
        Ui::TK_SirketF &ui = form->Form();
        QTest::mouseClick(ui.NavEkle, Qt::LeftButton);
        // Only the setting changes; the database underneath stays Firebird. It is put back right
        // after the typing, before the check that may leave the test and before the record is
        // cancelled.
        f.genel.DatabaseType = TDatabaseType(engine);
        typeKeys(ui.DBEdit14, typed);
        f.genel.DatabaseType = dbtFirebird;
        QCOMPARE(ui.DBEdit14->text(), code);
        // The new record was never complete, so it is abandoned instead of posted.
        f.module->Sirket_Ds->Cancel();
    }

    // Once the code is in the record its edit takes no key, not even when enabled.
    void savedCodeIgnoresKeys()
    {
        Fixture f;
        f.newCompany(u"ABC"_s);
        auto form = f.form();
        Ui::TK_SirketF &ui = form->Form();
        QVERIFY(!ui.DBEdit14->isEnabled());
        // Enabling the edit and putting the record into edit mode removes the other two obstacles,
        // so only the key handler is left to refuse both the letter and the Backspace.
        ui.DBEdit14->setEnabled(true);
        f.module->Sirket_Ds->Edit();
        typeKeys(ui.DBEdit14, u"x\b"_s);
        QCOMPARE(ui.DBEdit14->text(), u"ABC"_s);
        f.module->Sirket_Ds->Cancel();
    }

    // Each row breaks one condition only: an active company in the middle of an edit, then a
    // passive one that is not being edited. The message therefore shows which check refused.
    void yearButtonRefusals_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("message");
        QTest::newRow("being edited") << true << 1 << u"Öncelikle kaydı tamamlayınız."_s;
        QTest::newRow("passive company") << false << 0 << u"Pasif olan bir şirkette devir yapılamaz!"_s;
    }

    void yearButtonRefusals()
    {
        QFETCH(bool, editing);
        QFETCH(int, active);
        QFETCH(QString, message);
        Fixture f;
        int rollovers = 0;
        // Counts how often the rollover form is asked for. The company gets a year below, so
        // without the refusal F8 would lead to this form.
        NkFormRegistry::Register(u"TK_SirketDevirF"_s, [&rollovers] {
            ++rollovers;
            return new QDialog;
        });
        f.newCompany(u"ABC"_s, {{u"AKTIF"_s, active}});
        f.newYear(2023);
        auto form = f.form();
        if (editing)
            f.module->Sirket_Ds->Edit();
        // Drops whatever was reported while the form opened, so the list compared below holds the
        // answer to F8 alone.
        f.dialogs->clear();
        QTest::keyClick(form.get(), Qt::Key_F8);
        QCOMPARE(messages(*f.dialogs), QStringList{message});
        QCOMPARE(rollovers, 0);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Only the year 2023 put in by the test is there, so no year was created behind the
        // message.
        QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 1);
        if (editing)
            f.module->Sirket_Ds->Cancel();
    }

    // With years the button opens the rollover: until its form is there the
    // button and F8 are disabled, and F8 raises nothing.
    void yearButtonWaitsForTheRollover_data()
    {
        QTest::addColumn<bool>("years");
        QTest::addColumn<bool>("rollover");
        QTest::addColumn<bool>("enabled");
        // Without any year the button creates the first one itself and does not need the rollover
        // form, so it is enabled although nothing is registered.
        QTest::newRow("first year, no rollover") << false << false << true;
        QTest::newRow("years, no rollover") << true << false << false;
        QTest::newRow("years, rollover registered") << true << true << true;
    }
    void yearButtonWaitsForTheRollover()
    {
        QFETCH(bool, years);
        QFETCH(bool, rollover);
        QFETCH(bool, enabled);
        Fixture f;
        // Registration and the year come before the form is made, since its button state is
        // compared as soon as it is up.
        if (rollover)
            NkFormRegistry::Register(u"TK_SirketDevirF"_s, [] {
                auto *wizard = new QDialog;
                QTimer::singleShot(0, wizard, &QDialog::reject);
                return wizard;
            });
        f.newCompany(u"ABC"_s);
        if (years)
            f.newYear(2023);
        auto form = f.form();
        QCOMPARE(form->Form().IQGrap1->isEnabled(), enabled);
        QCOMPARE(form->Form().ActionYilOlustur->isEnabled(), enabled);
        // Pressing the enabled button is covered by companyEnteredThroughForm() and
        // rolloverOfActiveCompany(); only the disabled case goes on to try F8.
        if (enabled)
            return;
        f.dialogs->clear();
        QTest::keyClick(form.get(), Qt::Key_F8);
        QVERIFY2(messages(*f.dialogs).isEmpty(), qPrintable(messages(*f.dialogs).join(u'\n')));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // A company with years goes to the rollover, limited to itself.
    void rolloverOfActiveCompany()
    {
        Fixture f;
        QString filter;
        // The wizard brings a starting filter, which the company form extends before showing it.
        // Company 2, for example, gives "WHERE BLKODU > 0 AND BLKODU=2". The property is read when
        // the wizard finishes, because inside the factory the form has not touched it yet.
        NkFormRegistry::Register(u"TK_SirketDevirF"_s, [&filter] {
            auto *wizard = new QDialog;
            wizard->setProperty("SirketFiltresi", u"WHERE BLKODU > 0 "_s);
            QObject::connect(wizard, &QDialog::finished, wizard,
                             [wizard, &filter] { filter = wizard->property("SirketFiltresi").toString(); });
            // Fires once the dialog's own event loop runs, so the click on the button returns
            // without anyone at the screen.
            QTimer::singleShot(0, wizard, &QDialog::reject);
            return wizard;
        });
        f.newCompany(u"ABC"_s);
        const qint64 company = f.newCompany(u"DEF"_s);
        // The year goes to DEF, the company created last and the one the form stands on; the
        // record count at the end confirms that its year list is the one loaded.
        f.newYear(2023);
        auto form = f.form();
        QTest::mouseClick(form->Form().IQGrap1, Qt::LeftButton);
        QCOMPARE(filter, u"WHERE BLKODU > 0 AND BLKODU=%1"_s.arg(company));
        QCOMPARE(f.module->Yil_Ds->RecordCount(), 1);
    }

    // A declined question and a missing backup folder both leave the year in place; the second row
    // answers Yes, so there only the empty setting can stop the deletion.
    void yearDeletion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("backupFolder");
        QTest::addColumn<int>("yearsLeft");
        QTest::newRow("declined") << int(NkDialogService::No) << u"Yedek"_s << 1;
        QTest::newRow("no backup folder") << int(NkDialogService::Yes) << QString() << 1;
        QTest::newRow("moved away") << int(NkDialogService::Yes) << u"Yedek"_s << 0;
    }

    void yearDeletion()
    {
        QFETCH(int, answer);
        QFETCH(QString, backupFolder);
        QFETCH(int, yearsLeft);
        Fixture f;
        f.settings->values.insert(u"YEDEKDIZIN"_s,
                                  backupFolder.isEmpty() ? QString() : f.programFolder.path() + backupFolder);
        f.newCompany(u"ABC"_s);
        f.newYear(2023);
        // An empty folder is enough, as the test asks only whether it is still in its place
        // afterwards.
        QVERIFY(QDir().mkpath(f.dataFolder() + u"ABC/2023"_s));
        auto form = f.form();
        f.dialogs->clear();
        // The answer is set before the key press because the question is asked and answered within
        // it.
        f.dialogs->answer(answer);
        QTest::keyClick(form.get(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), yearsLeft);
        // Row and folder go together: the folder is still there exactly when the year row is.
        QCOMPARE(QDir(f.dataFolder() + u"ABC/2023"_s).exists(), yearsLeft == 1);
        QCOMPARE(form->Form().DBGridYIL->model()->rowCount(), yearsLeft);
    }

    // "up" means an address is given, "down" an address where nothing listens, and empty no
    // address at all. An empty reply beside "up" marks a row where the form must stop before
    // sending.
    void franchiseTest_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        const QString up = u"up"_s;
        QTest::newRow("OK") << up << u"bayi1"_s << u"DURUM=OK<br>"_s << u"Test işlemi başarı ile yapıldı."_s;
        QTest::newRow("ERROR") << up << u"bayi1"_s << u"DURUM=ERROR<br>DURUMACIKLAMA=Kullanıcı bulunamadı<br>"_s
                               << u"Kullanıcı bulunamadı"_s;
        // A reply without DURUM is shown whole after the general error line, with its <br> turned
        // into a line break.
        QTest::newRow("no DURUM") << up << u"bayi1"_s << u"Bakımdayız<br>"_s
                                  << u"Test işleminde sorun ile karşılaşıldı.\r\nBakımdayız\r\n"_s;
        QTest::newRow("server down") << u"down"_s << u"bayi1"_s << QString() << u"Sunucu ile bağlantı kurulamadı."_s;
        QTest::newRow("no server") << QString() << u"bayi1"_s << QString() << u"Sunucu adresini giriniz."_s;
        QTest::newRow("no user") << up << QString() << QString() << u"Kullanıcı adınızı giriniz."_s;
    }

    void franchiseTest()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        Fixture f;
        std::unique_ptr<OneRequestHttpServer> http;
        QString address;
        // The server is started only when a request is expected. Otherwise its thread would wait
        // 30 seconds for a client, and the test would hang on the join at its end.
        if (server == u"up" && !reply.isEmpty()) {
            http = std::make_unique<OneRequestHttpServer>(reply.toUtf8());
            address = http->address();
        } else if (server == u"down") {
            address = u"http://127.0.0.1:%1"_s.arg(nkFreePort());
        } else if (server == u"up") {
            // The address only has to be non-empty, so that the missing user name is what stops
            // the form.
            address = u"http://127.0.0.1:1"_s;
        }
        f.newCompany(u"ABC"_s, {{u"FC_SUNUCU_ADI"_s, address}, {u"FC_KULLANICI_ADI"_s, user},
                                {u"FC_KULLANICI_PAROLA"_s, u"gizli"_s}});
        auto form = f.form();
        f.dialogs->clear();
        QTest::mouseClick(form->Form().ButtonFC_TEST, Qt::LeftButton);
        QCOMPARE(messages(*f.dialogs), QStringList{message});
        if (!http)
            return;
        // finish() joins the server's thread, so the request is complete before it is searched.
        const QByteArray request = http->finish();
        QVERIFY(request.startsWith("POST /fc/xmlservice.php HTTP/1.1\r\n"));
        // Each field is matched with its multipart framing, name="komut", a blank line, then test
        // and a line end. This ties the value to its own field and proves that it has nothing
        // after it. The password must appear as its MD5 text, not as typed.
        for (const auto &[name, value] : {std::pair{"komut", u"test"_s}, {"username", user},
                                          {"password", md5Hex(u"gizli"_s)}})
            QVERIFY2(request.contains("name=\"" + QByteArray(name) + "\"\r\n\r\n" + value.toUtf8() + "\r\n"), name);
    }

    // The test stops before anything is sent while the company is not saved.
    void franchiseTestNeedsSavedCompany()
    {
        Fixture f;
        // An address is given so that its check cannot be the one that stops the test; the unsaved
        // record has to be noticed first.
        f.newCompany(u"ABC"_s, {{u"FC_SUNUCU_ADI"_s, u"http://127.0.0.1:1"_s}});
        auto form = f.form();
        f.module->Sirket_Ds->Edit();
        f.dialogs->clear();
        QTest::mouseClick(form->Form().ButtonFC_TEST, Qt::LeftButton);
        QCOMPARE(messages(*f.dialogs), QStringList{u"Öncelikle kaydı tamamlayınız."_s});
        f.module->Sirket_Ds->Cancel();
    }

    // Added, replaced (one transaction: a failed store keeps the old logo) and removed.
    void logoAddedReplacedRemoved()
    {
        Fixture f;
        const qint64 company = f.newCompany(u"ABC"_s);
        auto form = f.form();
        Ui::TK_SirketF &ui = form->Form();
        QString chosen;
        // The file chooser is replaced by a function returning the current value of `chosen`, so
        // each step sets that variable before it clicks.
        form->ResimSec = [&chosen] { return chosen; };

        chosen = picture(f.programFolder, u"kirmizi.png"_s, QSize(60, 40), Qt::red);
        QTest::mouseClick(ui.ButtonLogoEkle, Qt::LeftButton);
        QCOMPARE(f.logos(company), 1);
        // Any pixel inside the picture would do, as it has one colour; (5, 5) lies within both
        // sizes used here.
        QCOMPARE(ui.Image1->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));

        chosen = picture(f.programFolder, u"mavi.png"_s, QSize(30, 50), Qt::blue);
        QTest::mouseClick(ui.ButtonLogoEkle, Qt::LeftButton);
        QCOMPARE(f.logos(company), 1);
        QCOMPARE(ui.Image1->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));

        // the server refuses the new row after the old one went in the same transaction
        f.exec(u"CREATE EXCEPTION LOGO_RED 'bozuk'"_s);
        // The trigger refuses one file name only, so the logos stored before and after are
        // untouched. Replacing mavi.png deletes its row and then fails on bozuk.png; the rollback
        // must bring mavi.png back.
        f.exec(u"CREATE TRIGGER DOSYA_RED FOR DOSYA BEFORE INSERT AS BEGIN "
               "IF (NEW.DOSYAADI = 'bozuk.png') THEN EXCEPTION LOGO_RED; END"_s);
        chosen = picture(f.programFolder, u"bozuk.png"_s, QSize(10, 10), Qt::green);
        // The handler is called directly because Qt does not support exceptions passing through
        // its event handling, which a mouse click would involve.
        QVERIFY_THROWS_EXCEPTION(NkError, form->LogoEkleClick());
        QCOMPARE(f.logos(company), 1);
        QCOMPARE(f.scalar(u"SELECT DOSYAADI FROM DOSYA"_s).toString(), u"mavi.png"_s);

        // a file gone before it was stored changes nothing
        chosen = f.programFolder.filePath(u"yok.png"_s);
        QTest::mouseClick(ui.ButtonLogoEkle, Qt::LeftButton);
        QCOMPARE(f.scalar(u"SELECT DOSYAADI FROM DOSYA"_s).toString(), u"mavi.png"_s);

        f.dialogs->clear();
        // The same button is pressed twice, first with No and then with Yes, so the count goes
        // from 1 to 0 only through the confirmation.
        f.dialogs->answer(NkDialogService::No);
        QTest::mouseClick(ui.ButtonLogoKaldir, Qt::LeftButton);
        QCOMPARE(f.dialogs->texts(), QStringList{u"Resmi kaldırmak istediğinizden emin misiniz."_s});
        QCOMPARE(f.logos(company), 1);
        f.dialogs->answer(NkDialogService::Yes);
        QTest::mouseClick(ui.ButtonLogoKaldir, Qt::LeftButton);
        QCOMPARE(f.logos(company), 0);
        QVERIFY(ui.Image1->pixmap().isNull());

        // nothing is stored for a company being edited
        f.module->Sirket_Ds->Edit();
        f.dialogs->clear();
        chosen = picture(f.programFolder, u"yeni.png"_s, QSize(10, 10), Qt::red);
        QTest::mouseClick(ui.ButtonLogoEkle, Qt::LeftButton);
        QCOMPARE(messages(*f.dialogs), QStringList{u"Öncelikle kaydı tamamlayınız."_s});
        QCOMPARE(f.logos(company), 0);
        f.module->Sirket_Ds->Cancel();
    }

    // The first and third columns are object names of check boxes on the form, the second and
    // fourth the table columns behind them.
    void dependentBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("boxField");
        QTest::addColumn<QString>("dependent");
        QTest::addColumn<QString>("dependentField");
        QTest::newRow("e-invoice") << u"DBCheckEFAT"_s << u"EFATURA_KULLAN"_s << u"DBCheckEARSIV"_s
                                   << u"EARSIV_KULLAN"_s;
        QTest::newRow("offline") << u"DBCheckOFFLINE"_s << u"OFFLINE_KULLAN"_s << u"DBCheckOFFLINE_STOKRESIM"_s
                                 << u"OFFLINE_STOKRESIM"_s;
    }

    // The dependent box is usable only with its box ticked, and unticking clears it.
    void dependentBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, boxField);
        QFETCH(QString, dependent);
        QFETCH(QString, dependentField);
        Fixture f;
        f.newCompany(u"ABC"_s);
        f.exec(u"UPDATE SIRKET SET %1=1, %2=1"_s.arg(boxField, dependentField));
        // The update went past the open dataset, which still holds the old values; closing and
        // opening it loads the ticked boxes before the form is made.
        f.module->Sirket_Ds->Close();
        f.module->Sirket_Ds->Open();
        auto form = f.form();
        auto *boxControl = form->findChild<QCheckBox *>(box);
        auto *dependentControl = form->findChild<QCheckBox *>(dependent);
        // A mouse click reaches a visible widget only, so the page that holds the box is brought
        // to the front first.
        form->Form().PageControl1->setCurrentWidget(boxControl == form->Form().DBCheckEFAT ? form->Form().TabEDevlet
                                                                                           : form->Form().TabGenel);
        QVERIFY(dependentControl->isEnabled());
        QVERIFY(dependentControl->isChecked());
        QTest::mouseClick(boxControl, Qt::LeftButton);
        QVERIFY(!dependentControl->isEnabled());
        QVERIFY(!dependentControl->isChecked());
        // First the value in the record being edited, then, after the post, the one stored in the
        // table.
        QCOMPARE(f.module->Sirket_Ds->FieldByName(dependentField).AsInteger(), 0);
        f.module->Sirket_Ds->Post();
        QCOMPARE(f.scalar(u"SELECT %1 FROM SIRKET"_s.arg(dependentField)).toInt(), 0);
    }

    // F5 finds a company through the search dialog.
    void searchLocates()
    {
        Fixture f;
        f.newCompany(u"ALFA"_s);
        const qint64 beta = f.newCompany(u"BETA"_s);
        f.newCompany(u"GAMA"_s);
        // The wanted company is neither the first nor the last, and the dataset starts on the
        // first, so the match below can only come from the search.
        f.module->Sirket_Ds->First();
        auto form = f.form();
        // Waits until the search window is active because F2 and Return are sent to the window
        // itself. "BET" is the beginning of just one of the three codes.
        onNextModal([](QWidget *search) {
            QVERIFY(QTest::qWaitForWindowActive(search));
            QTest::keyClicks(search->findChild<QLineEdit *>(u"EditSIRKETKODU"_s), u"BET"_s);
            QTest::keyClick(search, Qt::Key_F2);
            QTest::keyClick(search, Qt::Key_Return);
        });
        QTest::keyClick(form.get(), Qt::Key_F5);
        // The search hands over the key in AramaBLKODU; the record and the edit show that the form
        // then moved to it.
        QCOMPARE(AramaBLKODU, beta);
        QCOMPARE(f.module->Sirket_Ds->FieldByName(u"BLKODU"_s).AsLargeInt(), beta);
        QCOMPARE(form->Form().DBEdit14->text(), u"BETA"_s);
    }

    // Enter moves to the next control, as Tab does.
    void enterMovesOn()
    {
        Fixture f;
        f.newCompany(u"ABC"_s);
        auto form = f.form();
        Ui::TK_SirketF &ui = form->Form();
        ui.DBEdit1->setFocus();
        // Focus changes can need a turn of the event loop, so both focus checks retry instead of
        // comparing once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ui.DBEdit1));
        QTest::keyClick(ui.DBEdit1, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ui.DBEdit4));
    }

    void closingWithChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Cancel stays") << int(NkDialogService::Cancel) << true << u"ABC Kısa"_s;
        QTest::newRow("No discards") << int(NkDialogService::No) << false << u"ABC Kısa"_s;
        QTest::newRow("Yes saves") << int(NkDialogService::Yes) << false << u"ABC Kısa!"_s;
    }

    void closingWithChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(QString, stored);
        Fixture f;
        f.newCompany(u"ABC"_s);
        auto form = f.form();
        Ui::TK_SirketF &ui = form->Form();
        // Puts the cursor at the end without selecting, so the typed "!" is appended to "ABC Kısa"
        // instead of replacing it. The typing is also what makes the record a changed one.
        ui.DBEdit1->end(false);
        typeKeys(ui.DBEdit1, u"!"_s);
        f.dialogs->clear();
        f.dialogs->answer(answer);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QCOMPARE(f.dialogs->texts(), QStringList{u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s});
        QCOMPARE(form->isVisible(), open);
        // Read from the database rather than from the form, which would show the typed text after
        // Cancel as well.
        QCOMPARE(f.scalar(u"SELECT KISA_ADI FROM SIRKET"_s).toString(), stored);
        if (open)
            f.module->Sirket_Ds->Cancel();
    }

    // The branch form opens for a saved company only.
    void branchFormForSavedCompany()
    {
        Fixture f;
        int opened = 0;
        NkFormRegistry::Register(u"TK_SubeF"_s, [&opened] {
            ++opened;
            auto *branches = new QDialog;
            QTimer::singleShot(0, branches, &QDialog::reject);
            return branches;
        });
        f.newCompany(u"ABC"_s);
        auto form = f.form();
        f.module->Sirket_Ds->Edit();
        f.dialogs->clear();
        // The same button is pressed during the edit and again after the cancel, so the count
        // going from 0 to 1 depends on the record's state alone.
        QTest::mouseClick(form->Form().ButtonSubeKayit, Qt::LeftButton);
        QCOMPARE(messages(*f.dialogs), QStringList{u"Öncelikle kaydı tamamlayınız."_s});
        QCOMPARE(opened, 0);
        f.module->Sirket_Ds->Cancel();
        QTest::mouseClick(form->Form().ButtonSubeKayit, Qt::LeftButton);
        QCOMPARE(opened, 1);
        NkFormRegistry::Register(u"TK_SubeF"_s, {});
    }

    // The accountant list is offered, the column keeps any text; the data
    // path's controls follow the engine and the box.
    void showingTheForm()
    {
        Fixture f;
        // The name that sorts last gets the lower key, so finding Ali Can at the top shows that
        // the list is ordered by name and not by BLKODU.
        f.exec(u"INSERT INTO MUHASEBECI (BLKODU, ADI_SOYADI) VALUES (1, 'Zeynep Ak')"_s);
        f.exec(u"INSERT INTO MUHASEBECI (BLKODU, ADI_SOYADI) VALUES (2, 'Ali Can')"_s);
        // The accountant's name here is in neither list row, and only this company uses its own
        // data path. The form opens on DEF, where the path edit is disabled; moving to ABC must
        // enable it.
        f.newCompany(u"ABC"_s, {{u"MUHASEBECI"_s, u"Serbest Yazılan"_s}, {u"VERIYOLU_KUL"_s, 1}});
        f.newCompany(u"DEF"_s);
        auto form = f.form();
        Ui::TK_SirketF &ui = form->Form();
        QCOMPARE(ui.DBComboMUHASEBECI->count(), 2);
        QCOMPARE(ui.DBComboMUHASEBECI->itemText(0), u"Ali Can"_s);
        QVERIFY(!ui.DBEditVERIYOLU->isEnabled());
        f.module->Sirket_Ds->First();
        QCOMPARE(ui.DBComboMUHASEBECI->currentText(), u"Serbest Yazılan"_s);
        QVERIFY(ui.DBEditVERIYOLU->isEnabled());
        QVERIFY(ui.DBCheckVERIYOLU->isVisible());
        // The engine is looked at when the form is shown, so it has to be hidden and shown again
        // to notice the change. The setting goes back to Firebird, the real database, straight
        // after that.
        form->hide();
        f.genel.DatabaseType = dbtSQLServer;
        form->show();
        f.genel.DatabaseType = dbtFirebird;
        QVERIFY(!ui.DBCheckVERIYOLU->isVisible());
        QVERIFY(!ui.DBEditVERIYOLU->isVisible());
        QVERIFY(!ui.LabelVERIYOLU->isVisible());
    }

    void emptyAddressButtons_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        QTest::newRow("mail") << u"DBEditEMAIL"_s << u"Mail adresi boş olduğu için e-mail atılamaz."_s;
        QTest::newRow("web") << u"DBEditWEB"_s << u"Web adresi boş olduğu için sayfa açılamaz"_s;
    }

    void emptyAddressButtons()
    {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        Fixture f;
        f.newCompany(u"ABC"_s);
        auto form = f.form();
        auto *addressEdit = form->findChild<TNkDBBtnEdit *>(edit);
        // The button sits inside the address edit, so its page has to be visible before the click.
        form->Form().PageControl1->setCurrentWidget(form->Form().TabOzel);
        f.dialogs->clear();
        QTest::mouseClick(addressEdit->NkWinButton(), Qt::LeftButton);
        QCOMPARE(f.dialogs->texts(), QStringList{message});
    }

    // The activity-code help names the list at the installation's address.
    void naceHelpNamesTheSetting()
    {
        Fixture f;
        f.settings->values.insert(u"NACE_LIST_URL"_s, u"https://nace.example/liste"_s);
        f.newCompany(u"ABC"_s);
        auto form = f.form();
        form->Form().PageControl1->setCurrentWidget(form->Form().TabEDevlet);
        QString shown;
        // The text is copied before the window closes, and closing it is what lets the click on
        // the help button return.
        onNextModal([&shown](QWidget *window) {
            shown = window->findChild<QPlainTextEdit *>()->toPlainText();
            window->close();
        });
        QTest::mouseClick(form->Form().ButtonYardimNACE, Qt::LeftButton);
        QCOMPARE(shown, u"Firmaya ait faaliyet kodunu giriniz. Faaliyet kodları için;\nhttps://nace.example/liste"_s);
    }

    // The module reaches the form only while it is shown, and never after it is gone.
    void linkOnlyWhileShown()
    {
        Fixture f;
        // Made by hand because form() shows the window at once, and the state before the first
        // show is checked here too.
        auto form = std::make_unique<TK_SirketF>(f.genel, *f.module, f.store);
        const NkCompanyFormLink *link = form.get();
        QVERIFY(!f.module->SirketForm);
        form->show();
        QCOMPARE(f.module->SirketForm, link);
        form->close();
        QVERIFY(!f.module->SirketForm);
        form->show();
        QCOMPARE(f.module->SirketForm, link);
        // The form is destroyed while it is still shown, so the link has to be cleared by its
        // destruction and not by a close before it.
        form.reset();
        QVERIFY(!f.module->SirketForm);
    }
};

MERKAN_TEST_MAIN(TestCompanyForm)
#include "tst_companyform.moc"
