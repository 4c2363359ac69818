// The second run of a transfer in a process of its own, for the test that
// kills it: the login's creation of the company and file databases, then the
// copy; every step's line goes to stdout at once, so the parent can pick the
// point to kill it at. The program folder comes from the environment.
//   merkan_transfer_child full|small <source token> <target token>
#include "tests/dblife/TransferSite.h"

#include <QApplication>
#include <cstdio>

namespace {
struct Echo : NkTransferProgress
{
    static void print(const QString &line)
    {
        std::fputs((line.simplified() + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    void GaugeChanged(NkTransferGauge, qint64, qint64, const QString &text) override { print(text); }
    void DatabasesChanged(const QString &source, const QString &target) override { print(source + u' ' + target); }
    void CountersChanged(int done, int known, int tables) override
    {
        print(QStringLiteral("%1/%2 %3").arg(done).arg(known).arg(tables));
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    TransferSite site(args[1] == QLatin1String("full") ? TransferSite::Shape::Full : TransferSite::Shape::Small, args[2],
                      args[3]);
    Echo echo;
    try {
        Echo::print(QStringLiteral("start"));
        site.startTarget();
        NkTransferRun run(site.genel, *site.module, site.transferSettings());
        const NkTransferResult result = run.Run(echo);
        Echo::print(result.Succeeded() ? QStringLiteral("done") : result.Message());
    } catch (const std::exception &error) {
        Echo::print(QString::fromUtf8(error.what()));
        return 1;
    }
    return 0;
}
