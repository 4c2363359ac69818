// The holders named in a refusal, many of them and with odd names: the box
// fits the screen with its button reachable, each holder on one whole line,
// a part's name only on this program's own lines.
#include "controls/NkQtDialogs.h"
#include "core/databases/DatabaseHolders.h"
#include "core/db/NkAdConnection.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString Refusal = u"Şirket kaydı silinemedi.\r\nDiğer kullanıcıların bağlı olmadıklarından emin olunuz."_s;
constexpr int OwnSessions = 150;

// The part another process's session names.
QString othersPart(TNkAdConnection &reader)
{
    return dbScalar(reader, u"SELECT V.MON$VARIABLE_VALUE FROM MON$CONTEXT_VARIABLES V JOIN MON$ATTACHMENTS A "
                            "ON A.MON$ATTACHMENT_ID = V.MON$ATTACHMENT_ID WHERE A.MON$REMOTE_PID <> %1 "
                            "AND V.MON$VARIABLE_NAME = 'NK_TUTAN'"_s.arg(QCoreApplication::applicationPid()))
        .toString();
}

} // namespace

class TestDatabaseHolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }

    void manyHoldersWithOddNamesFitTheBox()
    {
        TestDatabase database;
        database.create();
        // another program whose file name holds a line end, and which calls
        // itself the program's own web session
        QTemporaryDir programs;
        const QString program = programs.filePath(u"isql\r\nSYSDBA - sahte"_s);
        QVERIFY(QFile::copy(OtherProgramAttachment::isqlProgram(), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        OtherProgramAttachment other(database.path(), program);
        QVERIFY(other.waitAttached());
        other.send(u"SELECT RDB$SET_CONTEXT('USER_SESSION', 'NK_TUTAN', 'Ruvove Zuvirediz') FROM RDB$DATABASE;"_s);
        auto reader = database.connection();
        reader->Open();
        QTRY_COMPARE_WITH_TIMEOUT(othersPart(*reader), u"Ruvove Zuvirediz"_s, 30000);
        reader->Close();
        // this program's own sessions, the first naming its part at the longest a session may
        std::vector<std::unique_ptr<TNkAdConnection>> sessions;
        const QString longPart(250, u'x');
        for (int i = 0; i < OwnSessions; ++i) {
            sessions.push_back(database.connection());
            sessions.back()->Open();
        }
        nkNameHolder(*sessions.front(), longPart);

        const QStringList holders = nkDatabaseHolders(*database.connection(), database.path());

        QCOMPARE(holders.size(), NkHolderLinesShown + 1);
        QCOMPARE(holders.last(), u"... ve %1 bağlantı daha"_s.arg(OwnSessions + 1 - NkHolderLinesShown));
        for (const QString &line : holders)
            QVERIFY2(!line.contains(u'\r') && !line.contains(u'\n') && line.size() < 250, qPrintable(line));
        const QString user = TestDatabase::user().toUpper();
        // the other program's line: its own name on one line, no part of ours
        QVERIFY2(holders[0].startsWith(user + u" - "_s), qPrintable(holders[0]));
        QVERIFY2(holders[0].contains(u"isql  SYSDBA - sahte ["_s), qPrintable(holders[0]));
        // the own session's part, cut
        const QString ownPid = u" ["_s + QString::number(QCoreApplication::applicationPid()) + u']';
        QVERIFY2(holders[1].startsWith(longPart.left(20)) && holders[1].contains(u"x\u2026 : "_s + user + u" - "_s),
                 qPrintable(holders[1]));
        QVERIFY2(holders[1].endsWith(ownPid), qPrintable(holders[1]));
        QVERIFY2(holders[2].startsWith(user + u" - "_s) && holders[2].endsWith(ownPid), qPrintable(holders[2]));

        const std::unique_ptr<QMessageBox> box = nkMessageBox(u"Merkan"_s, nkNamingHolders(Refusal, holders),
                                                              NkDialogService::Icon::Information, NkDialogService::Ok,
                                                              NkDialogService::Ok, nullptr);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY(!nkSaveScreenshot(box->grab(), u"database_holders"_s).isEmpty());
        QVERIFY2(box->frameGeometry().height() <= 800 && box->frameGeometry().width() <= 1280,
                 qPrintable(u"%1x%2"_s.arg(box->frameGeometry().width()).arg(box->frameGeometry().height())));
        const QAbstractButton *ok = box->buttons().value(0);
        QVERIFY(ok && ok->isVisible());
        QVERIFY(box->rect().contains(QRect(ok->mapTo(box.get(), QPoint()), ok->size())));
    }

    // A server that cannot tell who holds the database: the refusal says so
    // on one line instead of naming nobody.
    void unreadableHoldersAreSaid()
    {
        TestDatabase database;
        const QStringList holders = nkDatabaseHolders(*database.connection(), database.path() + u".yok"_s);
        QCOMPARE(holders.size(), 1);
        QVERIFY2(holders[0].startsWith(u"Veritabanını kullananlar okunamadı : "_s), qPrintable(holders[0]));
        QVERIFY2(!holders[0].contains(u'\n') && holders[0].size() < 200, qPrintable(holders[0]));
    }
};

MERKAN_TEST_MAIN(TestDatabaseHolders)
#include "tst_databaseholders.moc"
