/*
 * Checks the login form in its two modes: a gate, switched on by YetkiliKontrol, that compares one
 * password with the main form's DBPassword, and the normal login, whose fields depend on the
 * engine number in merkan.ini. Each test builds a StartupFixture, then the data module, the main
 * form and the login form on top of them. The outcome is read from the recorded dialog texts, the
 * form's visibility and GirisBasarili.
 */
#include "controls/NkFiltreEdit.h"
#include "core/datamodule/D_Genel.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "shell/AnaFormU.h"
#include "shell/K_PasswordU.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/TestMain.h"
#include "ui_K_PasswordU.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

// The login form's own checks, before anything reaches a server.
class TestPasswordForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The gate compares with the open connection's password and shows only
    // the user name and password.
    void gateComparesWithTheConnectionsPassword()
    {
        // Declared first, so the fixture is there while the data module and forms are built and is
        // destroyed after them.
        StartupFixture f;
        TD_Genel data;
        TAnaF form;
        form.GenelCmp->DBPassword = u"dogru-parola"_s;
        TK_PasswordF login(form, data);
        login.YetkiliKontrol = true;
        login.show();
        // In Qt a child of a window that is not shown is never visible, so these checks mean
        // something only after show().
        QVERIFY(!login.Form().EditPort->isVisible());
        QVERIFY(!login.Form().CheckBox1->isVisible());
        QVERIFY(!login.Form().sPageControl1->tabBar()->isVisible());
        // DBPassword is already set at this point, and the gate must not fill it in for the user.
        QVERIFY(login.Form().EditPass->text().isEmpty());

        login.Form().EditPass->setText(u"yanlis"_s);
        QTest::mouseClick(login.Form().Button1, Qt::LeftButton);
        // A wrong password leaves the form open with GirisBasarili false, so the second attempt
        // below can be made in the same form.
        QCOMPARE(f.dialogs->texts(), QStringList{u"Hatalı yetkili şifresi."_s});
        QVERIFY(login.isVisible());
        QVERIFY(!login.GirisBasarili);

        login.Form().EditPass->setText(u"dogru-parola"_s);
        // The wrong password was sent with the button and the right one goes with Return, so both
        // ways of submitting are covered.
        QTest::keyClick(login.Form().EditPass, Qt::Key_Return);
        QVERIFY(login.GirisBasarili);
        QVERIFY(!login.isVisible());
    }

    // The window's close button and Esc do nothing; only the form's own ways
    // close it.
    void closesOnlyThroughItsOwnWays()
    {
        StartupFixture f;
        TD_Genel data;
        TAnaF form;
        TK_PasswordF login(form, data);
        login.show();
        login.close();
        QVERIFY(login.isVisible());
        // Esc is the key with which a Qt dialog normally rejects itself, so the form has to hold
        // it back as well as the close event.
        QTest::keyClick(&login, Qt::Key_Escape);
        QVERIFY(login.isVisible());
        login.YetkiliKontrol = true;
        // IQGrap2 closes the gate but leaves GirisBasarili false: a caller has to read the flag
        // and must not take a closed window for a granted entry.
        QTest::mouseClick(login.Form().IQGrap2, Qt::LeftButton);
        QVERIFY(!login.isVisible());
        QVERIFY(!login.GirisBasarili);
    }

    // The default administrator is named, its password never shown.
    void defaultAccountWithoutItsPassword_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("text");
        // The engine number is what goes into DB_TYPE: 0 for Firebird, 1 for SQL Server.
        QTest::newRow("Firebird") << 0 << u"Varsayılan kullanıcı adı \"SYSDBA\""_s;
        QTest::newRow("SQL Server") << 1 << u"Varsayılan kullanıcı adı \"sa\""_s;
    }
    void defaultAccountWithoutItsPassword()
    {
        QFETCH(int, engine);
        QFETCH(QString, text);
        StartupFixture f;
        // The file has to exist before the objects below are built, since nothing later in the
        // test tells them which engine to use.
        f.folder.writeFile(u"Settings/Ini/merkan.ini"_s, "[NkStored]\r\nDB_TYPE=" + QByteArray::number(engine) + "\r\n");
        TD_Genel data;
        TAnaF form;
        TK_PasswordF login(form, data);
        login.show();
        // Only the start of the label is compared, so further text may follow the account name.
        // The next check then looks through the whole label, in upper and lower case, for
        // Firebird's well-known default password.
        QVERIFY(login.Form().LabeFBPASS->text().startsWith(text));
        QVERIFY(!login.Form().LabeFBPASS->text().contains(u"masterkey"_s, Qt::CaseInsensitive));
        QCOMPARE(login.Form().EditUser->text(), engine ? u"sa"_s : u"SYSDBA"_s);
        QCOMPARE(login.Form().sPageControl1->tabBar()->isVisible(), engine == 1);
    }

    // Entries refused before any connection, each with its message.
    void refusedEntries_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("message");
        // A single space counts as blank. The alias row carries a filled port and instance, so
        // that the leading digit is what gets it refused.
        QTest::newRow("blank port") << 0 << u" "_s << QString() << QString()
                                    << u"Eksik/Geçersiz bilgi girişi : Çalışma Portu"_s;
        QTest::newRow("alias with a digit first") << 1 << u"3055"_s << u"SUNUCU\\SQLEXPRESS"_s << u"1ABC"_s
                                                  << u"Alias sayısal değerle başlayamaz !"_s;
    }
    void refusedEntries()
    {
        QFETCH(int, engine);
        QFETCH(QString, port);
        QFETCH(QString, instance);
        QFETCH(QString, alias);
        QFETCH(QString, message);
        StartupFixture f;
        f.folder.writeFile(u"Settings/Ini/merkan.ini"_s, "[NkStored]\r\nDB_TYPE=" + QByteArray::number(engine) + "\r\n");
        TD_Genel data;
        TAnaF form;
        TK_PasswordF login(form, data);
        login.show();
        // The fields are filled after show(), so that defaults the form loads on opening do not
        // replace the row's values.
        login.Form().EditPort->setText(port);
        login.Form().ComboINSTANCE->setCurrentText(instance);
        login.Form().EditALIAS->setText(alias);
        login.Form().EditPass->setText(u"x"_s);
        QTest::mouseClick(login.Form().Button1, Qt::LeftButton);
        QCOMPARE(f.dialogs->texts(), QStringList{message});
        QVERIFY(login.isVisible());
        // The entry must be refused before a company database file is created.
        QVERIFY(!QFile::exists(f.folder.suitePath() + u"Database_FB/SIRKET.FDB"_s));
    }

    // The alias takes plain capitals only.
    void aliasTakesPlainCapitals()
    {
        StartupFixture f;
        f.folder.writeFile(u"Settings/Ini/merkan.ini"_s, "[NkStored]\r\nDB_TYPE=1\r\n");
        TD_Genel data;
        TAnaF form;
        TK_PasswordF login(form, data);
        login.show();
        login.Form().EditALIAS->setVisible(true);
        // Typed one by one, ş becomes S, the letters u, b, e and a become capitals, the apostrophe
        // is dropped and 1 stays, which gives SUBEA1. The events are built by hand so that each
        // carries its character as text and needs no key code, which matters for ş.
        for (const QChar c : u"şube'a1"_s) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(login.Form().EditALIAS, &key);
        }
        QCOMPARE(login.Form().EditALIAS->text(), u"SUBEA1"_s);
    }
};

MERKAN_TEST_MAIN(TestPasswordForm)
#include "tst_passwordform.moc"
