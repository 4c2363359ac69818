/*
 * Prepares a program folder, settings and environment in the constructor, then runs the built
 * program there as a child process. The settings carry the two ports chosen at construction, so
 * the port getters name the ones the program is told to use. Tests may change settings and
 * environment before start or launch, and end the run with endCleanly, waitForEnd or kill.
 */
#include "tests/support/MerkanProgram.h"

#include "controls/NkStorage.h"
#include "tests/support/ChildSignal.h"
#include "tests/support/FreePorts.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkWait.h"
#include "tools/PeImage.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A first start with its databases and their structure update takes minutes
// on a loaded machine.
constexpr int StartMs = 600'000;

} // namespace

MerkanProgram::MerkanProgram() : m_folder(u"Merkan"_s), m_ports(nkFreePorts(2))
{
    // the database server passes through to the data folder the program makes
    QFile::setPermissions(m_folder.suitePath(), QFileDevice::Permissions(0x7755));
    installProgram(NkSuitePrograms::ERP);
    writeFirebirdCreationArchive(m_folder.path());
    writeProgramArchive(m_folder.path(), u"mtsFBPRC.azt"_s);
    // The folder for merkan.ini has to exist before setSettings saves into it.
    QDir().mkpath(m_folder.path() + u"Settings/Ini"_s);
    setSettings({{MerkanIni::DB_TYPE, u"0"_s},
                 {MerkanIni::PWDHAT, u"True"_s},
                 {MerkanIni::ADMINPWD, TestDatabase::password()},
                 {MerkanIni::PORT, QString::number(gatewayPort())},
                 {MerkanIni::PORT_GUNC, QString::number(dataServicePort())}});

    // The set given to QProcess replaces the inherited environment, so it begins as a copy of this
    // process's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"MERKAN_PROGRAM_DIR"_s, m_folder.path());
    // The user's sealing key goes to the test's folder.
    env.insert(u"XDG_CONFIG_HOME"_s, m_folder.suitePath() + u"config"_s);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // a group of its own, so that a kill takes the tools it runs along
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

MerkanProgram::~MerkanProgram()
{
    // Done through kill() so that the tools in the program's group end as well, not just the
    // program.
    if (running())
        kill();
}

QString MerkanProgram::dataFolder() const
{
    return m_folder.suitePath() + u"Database_FB/"_s;
}

void MerkanProgram::installProgram(const NkSuiteProgram &program) const
{
    const QString folder = m_folder.suitePath() + QString::fromUtf8(program.klasor);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QString::fromUtf8(program.dosya));
    if (file.open(QIODevice::WriteOnly))
        file.write(nkProgramFileWithVersion(QString::fromUtf8(program.enDusukSurum)));
}

void MerkanProgram::setSettings(const QList<QPair<MerkanIniKey, QString>> &values) const
{
    TNkStorage store(MerkanIni::StoredValues());
    // The stored values are loaded first and then overlaid with the listed ones; if a key is
    // listed twice, the later value is the one saved.
    store.SetFileName(m_folder.filePath(u"Settings/Ini/merkan.ini"_s));
    store.RestoreValues();
    for (const auto &[key, value] : values)
        MerkanIni::Set(store, key, value);
    store.SaveValues();
}

void MerkanProgram::setEnvironment(const QString &name, const QString &value)
{
    // Reaches the program only at its next start; a process already running keeps the environment
    // it was given.
    QProcessEnvironment env = m_process.processEnvironment();
    env.insert(name, value);
    m_process.setProcessEnvironment(env);
}

bool MerkanProgram::start()
{
    const QString marker = m_folder.filePath(u"startup.txt"_s);
    // A marker left by an earlier run would end the wait at once, before this run's main form is
    // up.
    QFile::remove(marker);
    if (!launch())
        return false;
    // The wait also stops when the process ends, so an early failure does not cost the full ten
    // minutes. The last check turns a program that wrote the marker and then ended into false.
    // After a timeout the result is false although the program may still run.
    return QTest::qWaitFor([&] { return QFile::exists(marker) || !running(); }, StartMs) && running();
}

bool MerkanProgram::launch()
{
    m_process.start(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/Merkan"), {});
    return m_process.waitForStarted();
}

bool MerkanProgram::endCleanly()
{
    m_process.terminate();
    // If the wait runs out, the program is left running, and kill() or the destructor has to end
    // it.
    return m_process.waitForFinished(WorkWaitMs) && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == 0;
}

int MerkanProgram::waitForEnd(int ms)
{
    // An exit code on Unix lies between 0 and 255, so -1 cannot be mistaken for one.
    if (!m_process.waitForFinished(ms) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

void MerkanProgram::kill()
{
    signalChildGroup(m_process, SIGKILL);
    // Waits without a limit, so running() is false once this returns and the program can be
    // started again.
    m_process.waitForFinished(-1);
}
