// The structure update form over a site of UpdateFormSite in a process of its
// own, for the test that kills it. It says "stopped" and waits to be killed
// at the point named:
//   between - as the second year's database is taken up, the first done
//   item    - inside the second year's item, at its "CALLPROC=0"
//   final   - as the run's final text is to be shown
//   merkan_updateform_child <company database> <point>
#include "core/NkDialogService.h"
#include "dblife/K_DBUpdateU.h"
#include "tests/dblife/UpdateFormSite.h"
#include "tests/support/KilledChild.h"

#include <QApplication>
#include <cstdio>

namespace {

// Yes to each question; the final text stops the run when that is the point.
class StoppingDialogs : public NkDialogService
{
public:
    explicit StoppingDialogs(bool atFinalText) : m_atFinalText(atFinalText) {}

    int message(const QString &, const QString &text, Icon, int buttons, int) override
    {
        if (m_atFinalText && text.startsWith(QStringLiteral("Veritabanı güncellemesi")))
            stopToBeKilled();
        return buttons & Yes ? Yes : Ok;
    }
    bool input(const QString &, const QString &, QString &) override { return false; }
    void setBusy(bool, const QString &) override {}
    void balloon(QObject *, const QString &, const QString &, Icon, int) override {}
    void focusControl(QObject *) override {}

private:
    bool m_atFinalText;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const QString point = args[2];
    nkInstallDialogs(std::make_shared<StoppingDialogs>(point == QLatin1String("final")));
    try {
        UpdateFormSite site(args[1]);
        const QString second = site.databases().value(1);
        bool inSecond = false;
        auto form = site.form(
            [&] {
                if (point == QLatin1String("item") && inSecond)
                    stopToBeKilled();
            },
            [&](const QString &database) {
                inSecond = database == second;
                if (point == QLatin1String("between") && inSecond)
                    stopToBeKilled();
            });
        form->NkWinButton1Click(nullptr);
    } catch (const std::exception &error) {
        std::fputs(error.what(), stderr);
        return 1;
    }
    std::puts("not stopped");
    return 0;
}
