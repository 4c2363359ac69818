// The log-in's update of a company database in a process of its own, for the
// test that kills it: once the lines of the item are applied, where the
// log-in migrates the users' rights, the child says "stopped" and waits to be
// killed. The program folder is the test's (inherited from its environment).
//   merkan_login_update_child <company database> <item>
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/LoginUpdate.h"
#include "dblife/StructureHolders.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    TNkGenelCmp genel;
    genel.DBCollate = QStringLiteral("PXW_TURK_CI_AI");
    genel.DBCharSet = QStringLiteral("WIN1254");
    const qint64 item = args[2].toLongLong();
    try {
        auto company = TestDatabase::connectionTo(args[1]);
        company->Open();
        nkLoginDatabaseUpdate(genel, *company, SirketStr(dbtFirebird), QStringLiteral("sirketdb"),
                              [item](qint64, qint64 to) {
                                  if (to == item)
                                      stopToBeKilled();
                              });
        return 0;
    } catch (const std::exception &error) {
        std::fputs(error.what(), stderr);
    }
    return 1;
}
