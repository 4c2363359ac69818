/*
 * Drives the exchange form through its own widgets, against a stub centre on the local machine.
 * The nested Form builds the startup fixture, data module and main form, then the exchange form
 * with links that record what it reports. A connecting test fills the fields, clicks connect,
 * waits for Baglandi, and then looks at the dialogs, the memo, the stored settings and the
 * buttons. Whether the form is shown matters: failures go to a dialog when it is visible and to
 * the recorded links when it is hidden.
 */
#include "controls/NkStorage.h"
#include "core/Version.h"
#include "core/cipher/NkLineCipher.h"
#include "core/datamodule/D_Genel.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "offline/NkOfflineProtocol.h"
#include "shell/AnaFormU.h"
#include "shell/K_OfflineVeriU.h"
#include "shell/MerkanIniKeys.h"
#include "tests/shell/OfflineStubCentre.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/FreePorts.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"
#include "ui_K_OfflineVeriU.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;


class TestOfflineVeriForm : public QObject
{
    Q_OBJECT

    struct Form
    {
        // The body runs after all members are built, so ana's GenelCmp and FSAyar can be handed
        // over by reference here.
        Form()
        {
            // The lambdas capture this, so a Form has to stay where it was built for as long as
            // veri can call them.
            NkOfflineVeriBaglantilari links;
            links.LogEkle = [this](const QString &text, bool) { status << text; };
            links.OfflineLogGonder = [this](const QString &text) { relayed << text; };
            // Read at call time, which lets a test change users after the form exists.
            links.BagliKullaniciSayisi = [this] { return users; };
            veri = std::make_unique<TK_OfflineVeriF>(*ana.GenelCmp, data, *ana.FSAyar, links);
        }
        Ui::TK_OfflineVeriF &ui() { return veri->Form(); }
        void fill(const QString &server, const QString &port, const QString &user, const QString &password)
        {
            ui().EditSERVER->setText(server);
            ui().EditPORT->setText(port);
            ui().EditUSER->setText(user);
            ui().EditPASS->setText(password);
        }
        // Connects and waits for the step's end.
        bool connectTo(quint16 port, const QString &user = u"ali"_s)
        {
            fill(u"127.0.0.1"_s, QString::number(port), user, u"gizli"_s);
            // wait() returns true only for a signal that arrives after it starts, so this relies
            // on Baglandi coming from the event loop and not from inside click().
            QSignalSpy done(veri.get(), &TK_OfflineVeriF::Baglandi);
            ui().BtnBAGLAN->click();
            // Ten seconds more than the form's own bound, so that the form gives up first and
            // reports it through the signal. A false result can mean a refused connection or no
            // signal at all; the callers' dialog checks tell the two apart.
            if (!done.wait(TK_OfflineVeriF::BaglantiSuresiMs + 10'000))
                return false;
            return done.first().first().toBool();
        }
        // Declaration order matters: members are destroyed in reverse, so veri goes first, while
        // the main form, the data module and the lists its links write to still exist.
        StartupFixture f;
        TD_Genel data;
        TAnaF ana;
        QStringList status, relayed;
        int users = 1;
        std::unique_ptr<TK_OfflineVeriF> veri;
    };

private Q_SLOTS:
    void blankFields_data()
    {
        // Index into the values list of blankFields(), in the order of fill()'s parameters.
        QTest::addColumn<int>("blank");
        QTest::addColumn<QString>("caption");
        QTest::newRow("server") << 0 << u"Ana Bilgisayar IP"_s;
        QTest::newRow("port") << 1 << u"Port"_s;
        QTest::newRow("user") << 2 << u"Kullanıcı Adı"_s;
        QTest::newRow("password") << 3 << u"Parola"_s;
    }
    void blankFields()
    {
        QFETCH(int, blank);
        QFETCH(QString, caption);
        Form f;
        f.veri->show();
        QStringList values{u"127.0.0.1"_s, u"3055"_s, u"ali"_s, u"gizli"_s};
        // Two spaces instead of an empty string: a field holding only blanks has to count as
        // missing.
        values[blank] = u"  "_s;
        f.fill(values[0], values[1], values[2], values[3]);
        f.ui().BtnBAGLAN->click();
        // Exactly one dialog, naming the blank field; the empty memo below shows that nothing was
        // logged for the attempt.
        QCOMPARE(f.f.dialogs->texts(), QStringList{u"Eksik/Geçersiz bilgi girişi : "_s + caption});
        QVERIFY(f.ui().BtnBAGLAN->isEnabled());
        QVERIFY(f.ui().sMemo1->toPlainText().isEmpty());
    }

    void portTakesDigitsOnly()
    {
        Form f;
        f.veri->show();
        f.ui().EditPORT->clear();
        f.ui().EditPORT->setFocus();
        // Typed key by key, so each character meets the field's filter: 'a', '-' and 'x' are
        // dropped and 3055 remains.
        QTest::keyClicks(f.ui().EditPORT, u"30a5-5x"_s);
        QCOMPARE(f.ui().EditPORT->text(), u"3055"_s);
        // Backspace is not a digit either, but must still get through the filter, or the field
        // could not be corrected.
        QTest::keyClick(f.ui().EditPORT, Qt::Key_Backspace);
        QCOMPARE(f.ui().EditPORT->text(), u"305"_s);
    }

    // The checks after the connection, in order; the settings are written
    // only when all pass.
    void connectionChecks_data()
    {
        // An empty message column marks the case that connects. The logged column is filled only
        // when the centre itself reports an error, since the form's own refusals must not carry
        // the "(Server hata)" mark.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("server error") << OfflineStubCentre::reply(u"Kullanıcı bulunamadı"_s) << u"ali"_s
                                      << u"Kullanıcı bulunamadı"_s << u"(Server hata) Kullanıcı bulunamadı"_s;
        QTest::newRow("other version")
            << OfflineStubCentre::reply({}, u"9.9.9"_s) << u"ali"_s
            << u"Problem : \r\nKontrol paneli sürüm uyuşmazlığı;\r\nServer Bilgisayarda kullanılan sürüm : 9.9.9\r\n"
               "Kullanılan sürüm : %1\r\n"_s.arg(OfflineStubCentre::ownVersion())
            << QString();
        // The version matches here, so the refusal can come only from the differing engine value,
        // 1 instead of the 0 used in the next case.
        QTest::newRow("other engine") << OfflineStubCentre::reply({}, OfflineStubCentre::ownVersion(), 1) << u"ali"_s
                                      << u"Problem : Server bilgisayarda kullanılan database türü ile client\r\n"
                                         "bilgisayarda kullanılan database türü aynı olmalıdır."_s
                                      << QString();
        // Version and engine both match, which leaves the SYSDBA name as the only ground for
        // refusal.
        QTest::newRow("administrator") << OfflineStubCentre::reply({}, OfflineStubCentre::ownVersion(), 0, u"SYSDBA"_s) << u"SYSDBA"_s
                                       << u"Veri transferi işlemlerinde yetkili girişi yapılamaz."_s << QString();
        QTest::newRow("accepted") << OfflineStubCentre::reply() << u"ali"_s << QString() << QString();
    }
    void connectionChecks()
    {
        QFETCH(QString, answer);
        QFETCH(QString, user);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        Form f;
        OfflineStubCentre centre(answer);
        f.veri->show();
        const bool ok = f.connectTo(centre.port(), user);
        QCOMPARE(ok, message.isEmpty());
        // the centre's own error goes to the log as it came
        const QString log = f.ui().sMemo1->toPlainText();
        QCOMPARE(log.contains(u"(Server hata)"_s), !logged.isEmpty());
        QVERIFY2(logged.isEmpty() || log.contains(logged), qPrintable(log));
        QCOMPARE(f.f.dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The login line reaches the centre in the refused cases too, so each refusal comes after
        // the answer and not before the request.
        QVERIFY(centre.lines.size() >= 1);
        QVERIFY(centre.lines.first().contains(u"^MUSERNAME=%1^M"_s.arg(user)));
        const QString stored = MerkanIni::Text(*f.ana.FSAyar, MerkanIni::OL_USER);
        // An empty stored user after a failed check shows that the settings are written only once
        // everything has passed.
        QCOMPARE(stored, ok ? user : QString());
        // The two buttons are opposites: receiving opens only after an accepted connection, and
        // connecting stays available for another try otherwise.
        QCOMPARE(f.ui().BtnALVER->isEnabled(), ok);
        QCOMPARE(f.ui().BtnBAGLAN->isEnabled(), !ok);
        if (ok) {
            // The password must read back as typed through ProtectedText(), while the settings
            // file on disk must not contain it in plain form.
            QCOMPARE(MerkanIni::ProtectedText(*f.ana.FSAyar, MerkanIni::OL_PASS), u"gizli"_s);
            QVERIFY(!f.f.folder.readFile(u"Settings/Ini/merkan.ini"_s).contains("gizli"));
            QVERIFY(f.ui().sMemo1->toPlainText().contains(u"Bağlantı Kuruldu"_s));
            nkSaveScreenshot(f.veri->grab(), u"offline_exchange_form"_s);
        }
    }

    void noCentre()
    {
        Form f;
        // A port picked as free, so there should be no listener behind it and the attempt fails
        // without any answer.
        const quint16 port = nkFreePort();
        f.veri->show();
        QVERIFY(!f.connectTo(port));
        QCOMPARE(f.f.dialogs->texts(),
                 QStringList{u"Server bilgisayarda Zezedez Evozad programı çalışmıyor veya gerekli ayarları yapılmamış"_s});
        QCOMPARE(MerkanIni::Text(*f.ana.FSAyar, MerkanIni::OL_SERVER), QString());
    }

    // A centre that takes the connection and never answers: the step ends by its bound.
    void silentCentre()
    {
        Form f;
        // An empty answer makes the stub stay silent, so this test lasts as long as the form's own
        // connection bound. The user sees the same message as when no centre is running.
        OfflineStubCentre centre({});
        f.veri->show();
        QVERIFY(!f.connectTo(centre.port()));
        QCOMPARE(f.f.dialogs->texts(),
                 QStringList{u"Server bilgisayarda Zezedez Evozad programı çalışmıyor veya gerekli ayarları yapılmamış"_s});
    }

    // Hidden (the automatic run), a failed check goes to the status log and
    // the relaying client and ends silently.
    void hiddenCheckIsLogged()
    {
        Form f;
        OfflineStubCentre centre(OfflineStubCentre::reply(u"Kullanıcı bulunamadı"_s));
        // There is no show() before this call, and that alone selects the automatic path. The
        // status log gets the text with a prefix, the relay gets it bare.
        QVERIFY(!f.connectTo(centre.port()));
        QVERIFY(f.f.dialogs->texts().isEmpty());
        QCOMPARE(f.status, QStringList{u"Offline Otomatik Veri Gönderimi : Kullanıcı bulunamadı"_s});
        QVERIFY(f.relayed.contains(u"Kullanıcı bulunamadı"_s));
    }

    // Others connected to the branch's company database hold the receive back
    // (under Firebird this program's own connection does not count).
    void receiveRefusedWhileOthersAreAttached()
    {
        Form f;
        OfflineStubCentre centre(OfflineStubCentre::reply());
        // Three attached users less this program's own connection give the 2 in the expected
        // message.
        f.users = 3;
        f.veri->show();
        QVERIFY(f.connectTo(centre.port()));
        f.ui().BtnALVER->click();
        QCOMPARE(f.f.dialogs->texts(), QStringList{u"Sisteme bağlı 2 adet kullanıcı var.\r\nBağlantılar kapatılmadan "
                                                   "işleme devam edilemez."_s});
        QVERIFY(f.ui().BtnALVER->isEnabled());
        QVERIFY(!f.veri->Islemde());
        // The refusal has to come before any request: the centre must not have been asked to
        // prepare its data.
        QVERIFY(!centre.lines.join(u'\n').contains(u"OFFLINEDBGONDER"_s));
    }

    void backupNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("name");
        // The name is built from the folders below the database folder and the file name without
        // extension, joined by underscores after PELMAR7: ABC, 2024 and PELMAR give
        // PELMAR7_ABC_2024_PELMAR.
        QTest::newRow("year") << u"C:\\Merkan\\Database_MSSQL_OL\\ABC\\2024\\PELMAR.bck"_s << QString()
                              << u"PELMAR7_ABC_2024_PELMAR"_s;
        // Forward slashes and a lower-case database folder work as well. The alias is trimmed and
        // placed in front, and with no folder in between only DOSYA follows the prefix.
        QTest::newRow("alias") << u"/srv/database_mssql/DOSYA.bck"_s << u" sube "_s << u"sube_PELMAR7_DOSYA"_s;
    }
    void backupNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, alias);
        QFETCH(QString, name);
        QCOMPARE(TK_OfflineVeriF::MSSQLVeritabaniAdi(path, alias), name);
    }
};

MERKAN_TEST_MAIN(TestOfflineVeriForm)
#include "tst_offlineveriform.moc"
