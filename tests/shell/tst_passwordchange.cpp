/*
 * Exercises the password change form at three depths: entries it must refuse, the SQL Server
 * statement text built for a change, and a real change on a Firebird server. The first two run
 * from data rows and set up no database; the last creates its own user, changes the password
 * through the form and drops the user again. Results are read from the recorded dialog texts, from
 * the form's Degisti flag and visibility, and from fresh logins tried by logsIn. The last test
 * also searches the program folder for the new password.
 */
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkParams.h"
#include "core/db/NkSqlTrace.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "shell/K_SifreDegU.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "ui_K_SifreDegU.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The edit numbers do not follow the argument order: Edit3 takes the old password, Edit1 the new
// one and Edit2 its repetition.
void fill(TK_SifreDegF &form, const QString &old, const QString &fresh, const QString &repeat)
{
    form.Form().Edit3->setText(old);
    form.Form().Edit1->setText(fresh);
    form.Form().Edit2->setText(repeat);
}

// Whether `user` with `password` may attach to the database.
bool logsIn(const TestDatabase &database, const QString &user, const QString &password)
{
    TNkAdConnection connection;
    database.configure(connection);
    // Name and password are set after configure(), so they win over any credentials it put in. The
    // connection is new for each attempt, so no earlier login can influence the answer.
    connection.Params().SetValue(u"User_Name"_s, user);
    connection.Params().SetValue(u"Password"_s, password);
    try {
        // Any std::exception counts as a refusal, whatever its cause, so a false result says
        // something only beside a true one from the same server.
        connection.Open();
    } catch (const std::exception &) {
        return false;
    }
    connection.Close();
    return true;
}

// Joins the raw bytes of the files directly in the folder. Subfolders are not entered, so a caller
// has to pass each folder it wants searched.
QByteArray folderText(const QString &folder)
{
    QByteArray text;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile in(file.absoluteFilePath());
        if (in.open(QIODevice::ReadOnly))
            text += in.readAll();
    }
    return text;
}
} // namespace

class TestPasswordChange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusals_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        // Each row breaks one rule and keeps the others, given the current password "eski": the
        // empty new password comes with the right old one, and the wrong old one comes with a
        // matching repetition.
        QTest::newRow("new empty") << u"eski"_s << QString() << QString() << u"Yeni şifrenizi giriniz."_s;
        QTest::newRow("old wrong") << u"yanlis"_s << u"yeni"_s << u"yeni"_s << u"Eski şifreniz yanlış."_s;
        QTest::newRow("repetition differs")
            << u"eski"_s << u"yeni"_s << u"yeni2"_s
            << u"Girdiğiniz yeni şifreler birbirinden farklı.\r\nLütfen kontrol ediniz."_s;
    }
    void refusals()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        auto dialogs = ScriptedDialogs::install();
        TD_Genel data;
        TNkPelmarGenelCmp genel;
        genel.DBPassword = u"eski"_s;
        TK_SifreDegF form(genel, data);
        form.show();
        fill(form, old, fresh, repeat);
        form.Form().IQGrap1->click();
        // Comparing with a one-element list also fails if a second message follows the first. The
        // form stays open so that the user can correct the entry.
        QCOMPARE(dialogs->texts(), QStringList{message});
        QVERIFY(!form.Degisti);
        QVERIFY(form.isVisible());
    }

    void sqlServerStatementQuotesNameAndPassword_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("statement");
        // The name stands in brackets, where ] is doubled, and the password in N'...', where ' is
        // doubled. Neither escape is applied in the other place: in the last row a]'b becomes
        // [a]]'b], and ]' becomes N']''', whose final quote closes the literal.
        QTest::newRow("plain") << u"sa"_s << u"Yeni1"_s << u"ALTER LOGIN [sa] WITH PASSWORD = N'Yeni1'"_s;
        QTest::newRow("bracket in the name")
            << u"yon]etici"_s << u"x"_s << u"ALTER LOGIN [yon]]etici] WITH PASSWORD = N'x'"_s;
        QTest::newRow("quote in the password")
            << u"sa"_s << u"a'; DROP LOGIN sa; --"_s << u"ALTER LOGIN [sa] WITH PASSWORD = N'a''; DROP LOGIN sa; --'"_s;
        QTest::newRow("both") << u"a]'b"_s << u"]'"_s << u"ALTER LOGIN [a]]'b] WITH PASSWORD = N']'''"_s;
    }
    void sqlServerStatementQuotesNameAndPassword()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, statement);
        QCOMPARE(nkAlterLoginStatement(login, password), statement);
    }

    void firebirdUserGetsTheNewPasswordUnseenByTheTrace()
    {
        REQUIRE_TEST_DATABASE();
        TempProgramFolder folder;
        // Written before the first connection opens, so that the whole run happens under this
        // setting and the folder searches at the end cover it.
        folder.writeFile(u"sqldebug.txt"_s, "ALLSQL=1\r\n");
        TestDatabase database;
        database.create();
        // Firebird users normally belong to the server rather than to one database, so the process
        // id keeps parallel runs from colliding.
        const QString user = u"MRKN_SIFRE_%1"_s.arg(QCoreApplication::applicationPid());
        const QString oldPassword = u"Eski1"_s;
        // Holds both a quote and a bracket, so the change fails if either is quoted wrongly on the
        // way to the server.
        const QString newPassword = u"Yeni'Sifre]9"_s;
        auto admin = database.connection();
        admin->Open();
        dbRun(*admin, {u"CREATE USER %1 PASSWORD '%2'"_s.arg(user, oldPassword)});
        // A failing QVERIFY returns from the function, and the guard still drops the user then. It
        // is declared after admin and therefore runs while that connection still exists.
        const auto dropUser = qScopeGuard([&] { dbRun(*admin, {u"DROP USER "_s + user}); });

        auto dialogs = ScriptedDialogs::install();
        TD_Genel data;
        database.configure(*data.Sirket_DB);
        // Replaces the credentials from configure(), so the form works as the new user. The same
        // pair goes into genel below, which holds the password that the old entry has to match.
        data.Sirket_DB->Params().SetValue(u"User_Name"_s, user);
        data.Sirket_DB->Params().SetValue(u"Password"_s, oldPassword);
        TNkPelmarGenelCmp genel;
        genel.DBUserName = user;
        genel.DBPassword = oldPassword;
        TK_SifreDegF form(genel, data);
        form.show();
        QVERIFY(!form.Degisti);
        fill(form, oldPassword, newPassword, newPassword);
        form.BitBtn1Click();
        QVERIFY(form.Degisti);
        QVERIFY(!form.isVisible());
        QCOMPARE(dialogs->texts(), QStringList{u"Şifreniz başarıyla değiştirildi."_s});
        QVERIFY(logsIn(database, user, newPassword));
        QVERIFY(!logsIn(database, user, oldPassword));
        // The test database's own user must still be refused with the new password, which shows
        // that the change did not land on that account.
        QVERIFY(!logsIn(database, TestDatabase::user(), newPassword)); // nobody else's password changed

        // a statement carrying it would be masked, and nothing written shows it
        QVERIFY(!nkTraceText(nkAlterLoginStatement(user, newPassword), NkParams()).contains(newPassword));
        // The files are read as bytes, so the password is searched for as UTF-8.
        QVERIFY(!folderText(folder.path()).contains(newPassword.toUtf8()));
        QVERIFY(!folderText(folder.path() + u"Settings/Ini/"_s).contains(newPassword.toUtf8()));
    }
};

MERKAN_TEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
