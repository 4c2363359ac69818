// An upgrade run in a process of its own, for the test that kills it: every
// gauge step goes to stdout at once, so the parent can pick the point to kill
// it at. The program folder comes from the environment.
//   merkan_upgrade_child <site token> <companies>
#include "tests/dblife/UpgradeSite.h"

#include <QApplication>
#include <cstdio>

namespace {
void print(const QString &line)
{
    std::fputs((line.simplified() + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    UpgradeSite site(args[2].toInt(), args[1]);
    print(QStringLiteral("start"));
    NkUpgradeRun run(site.genel, *site.company, site.upgradeSettings());
    const NkUpgradeResult result = run.Run(0, site.rows(), [](NkUpgradeGauge, qint64 position, qint64 maximum,
                                                             const QString &text) {
        print(QStringLiteral("%1/%2 %3").arg(position).arg(maximum).arg(text));
    });
    print(result.Succeeded() ? QStringLiteral("done") : result.Message());
    return result.Succeeded() ? 0 : 1;
}
