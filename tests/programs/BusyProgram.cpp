#include "tests/programs/BusyProgram.h"

#include "tests/programs/YearSteps.h"
#include "tests/support/FreePorts.h"
#include "tests/support/MerkanProgram.h"
#include "tests/support/WorkWait.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The heartbeat begins once the log-in has reached the main form (its menu
// command is the first step). The
// administrator's gate is remembered, so the menu commands open their forms
// at once. The rollover wizard and the company form are closed before the
// update; the maintenance logs out when it ends. Each run must end with its
// own words of success: any other message ends the program. The shop-floor
// session keeps the company database open, which the maintenance names and
// leaves as it is, going on with the rest.
QString busySteps(const QString &heartbeat, const QString &dataFolder, const QString &done)
{
    return uR"(trigger SirketKayit
heartbeat %1
click NavEkle
type DBEdit14 busy
type DBEdit1 busy
type DBEdit4 Busy Ticaret
type DBEdit3 0232 555 00 00
type DBEdit31 Konak
type DBEdit32 İzmir
choose DBComboSIRKET_TIPI 1
click NavKaydet
)"_s.arg(heartbeat)
        + yearAndRolloverSteps(2026) + uR"(trigger Kapat
click ButtonKapat
trigger DBUpdate1
click NkWinButton1
answer Yes
answer Yes Veritabanı güncelleme işlemine başlanılsın mı?
answer Ok Veritabanı güncellemesi tamamlandı.
trigger VeritabaniBakimi1
click NkWinButton1
answer Yes
answer Yes
answer Ok Dikkat : Bazı veritabanlarının bakımı tamamlanamadı. / Lütfen yetkili satıcınızla irtibat kurunuz.
answer Ok Veritabanı bakımı işlemi tamamlandı. / Bakım log dosyası "%1DBRepair.Log" olarak kaydedildi.
write %2
)"_s.arg(dataFolder, done);
}

quint16 webPort(const MerkanProgram &merkan)
{
    for (;;) {
        const quint16 port = nkFreePorts(1).constFirst();
        if (port != merkan.gatewayPort() && port != merkan.dataServicePort())
            return port;
    }
}

} // namespace

BusyProgramRun runBusyProgram(const QString &workFolder)
{
    BusyProgramRun run;
    const QString steps = workFolder + u"/steps.txt"_s;
    const QString heartbeat = workFolder + u"/heartbeat.txt"_s;
    const QString done = workFolder + u"/done.txt"_s;
    MerkanProgram merkan;
    {
        QFile file(steps);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(busySteps(heartbeat, merkan.dataFolder(), done).toUtf8()) < 0)
            return run;
    }
    const quint16 port = webPort(merkan);
    merkan.setSettings({{MerkanIni::OI, u"True"_s},
                        {MerkanIni::OIPORT, QString::number(port)},
                        {MerkanIni::PWDHAT2, u"True"_s},
                        {MerkanIni::OTOMATIKYEDEKLEME, u"False"_s}});
    merkan.setEnvironment(u"QT_PLUGIN_PATH"_s, QStringLiteral(MERKAN_TEST_PLUGIN_DIR));
    merkan.setEnvironment(u"QT_QPA_GENERIC_PLUGINS"_s, u"merkanscripteduser:"_s + steps);
    ShopFloorSession session(port);
    if (!merkan.start() || !session.Start(WorkWaitMs)) {
        run.output = merkan.output();
        return run;
    }
    // the runs of a loaded machine take minutes each
    run.finished = QTest::qWaitFor([&] { return QFile::exists(done) || !merkan.running(); }, 3 * WorkWaitMs)
        && QFile::exists(done);
    run.web = session.Stop();
    QFile beats(heartbeat);
    if (beats.open(QIODevice::ReadOnly))
        run.longestGapMs = beats.readAll().toLongLong();
    run.endedCleanly = run.finished && merkan.endCleanly();
    run.output = merkan.output();
    // what the maintenance met, when it was not all well
    QFile repairLog(merkan.dataFolder() + u"DBRepair.Log"_s);
    if (!run.finished && repairLog.open(QIODevice::ReadOnly))
        run.output += "\nDBRepair.Log:\n" + repairLog.readAll();
    return run;
}
