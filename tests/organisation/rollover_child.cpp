// The year-end rollover of one company with every module installed, in a
// process of its own, for the test that kills it: each new gauge text, and
// each tenth of the statement replay, goes to stdout at once, so the parent
// can pick the point to kill it at. The program folder comes from the
// environment, the data folder from the path addition; "rebuild" rebuilds
// each database from its backup as the wizard does by default.
//   merkan_rollover_child <company database> <path addition> <company key> <company code> <target year> rebuild|plain
#include "core/files/InstalledModules.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "organisation/NkSirketDevir.h"
#include "platform/ProgramFolder.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void print(const QString &line)
{
    std::fputs((line.simplified() + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Prints a gauge when its text or its tenth changes.
class Gauge
{
public:
    void operator()(const QString &text, int position, int most)
    {
        const int tenth = most > 0 ? position * 10 / most : 0;
        if (text == m_text && tenth == m_tenth)
            return;
        m_text = text;
        m_tenth = tenth;
        print(most > 0 ? u"%1 %2/10"_s.arg(text).arg(tenth) : text);
    }

private:
    QString m_text;
    int m_tenth = -1;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    ScriptedSettings settings({{u"DBPATH_ADDITION"_s, args[2]}});
    nkInstalledModules() = NkInstalledModules{true, true, true, true};
    TNkPelmarGenelCmp genel;
    genel.DatabaseType = dbtFirebird;
    genel.DBUserName = TestDatabase::user();
    genel.DBPassword = TestDatabase::password();
    genel.DBCharSet = u"WIN1254"_s;
    genel.DBCollate = u"PXW_TURK_CI_AI"_s;
    TNkAdConnection company;
    TestDatabase::configure(company, args[1]);

    NkDevirSirketi sirket;
    sirket.BLKODU = args[3].toLongLong();
    sirket.KODU = args[4];
    sirket.KISA_ADI = args[4];
    const int year = args[5].toInt();
    sirket.KAYNAK_YIL = year - 1;
    NkDevirSecenekleri options;
    options.Yil = year;
    options.SonIslemTarihi = QDate(year - 1, 12, 31);
    options.Yedekle = args[6] == u"rebuild"_s;

    Gauge gauge;
    NkDevirOrtami ortam;
    ortam.genel = &genel;
    ortam.sirketDB = &company;
    ortam.layout = nkCurrentLayout();
    ortam.moduller = nkInstalledModules();
    ortam.programDizini = platform::programFolder();
    ortam.geciciKlasor = ortam.programDizini;
    ortam.Gosterge = [&gauge](const QString &text, int position, int most) { gauge(text, position, most); };
    try {
        print(u"start"_s);
        company.Open();
        NkSirketDevir devir(ortam, options);
        const NkDevirRaporu report = devir.Calistir({sirket});
        print(report.Basarili() ? u"done"_s : report.Hata);
    } catch (const std::exception &error) {
        print(QString::fromUtf8(error.what()));
        return 1;
    }
    return 0;
}
