#include "dblife/NkTransferRun.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "dblife/NkTransferJournal.h"
#include "platform/OwnerOnlyFile.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const QString SettingsFile = u"merkan.ini"_s;
const QString OldSettingsFile = u"merkan_OLD.ini"_s;
const QString JournalFile = u"DBTransfer.Journal"_s;

} // namespace

struct NkTransferRun::Private
{
    TNkGenelCmp &genel;
    TD_Genel &data;
    NkTransferSettings settings;
};

QString NkTransferResult::Message() const
{
    if (Succeeded())
        return DilCevir(u"Transfer İşlemi Tamamlandı."_s);
    QString text = DilCevir(u"Transfer İşlemi Tamamlanamadı !!!"_s) + u"\r\n"_s;
    if (!error.isEmpty())
        text += error + u"\r\n"_s;
    if (!problems.isEmpty())
        text += DilCevir(u"Aktarılamayan kayıt sayısı : "_s) + QString::number(problems.size()) + u"\r\n"_s;
    for (const NkTransferProblem &problem : problems)
        text += u"%1 %2 %3 : %4\r\n"_s.arg(problem.table, problem.key, problem.column, problem.reason);
    return text;
}

NkTransferRun::NkTransferRun(TNkGenelCmp &genel, TD_Genel &data, NkTransferSettings settings)
    : d(std::make_unique<Private>(Private{genel, data, std::move(settings)}))
{
}

NkTransferRun::~NkTransferRun() = default;

void NkTransferRun::KeepOldSettings(const QString &settingsFolder)
{
    QFile current(settingsFolder + SettingsFile);
    QSaveFile kept(settingsFolder + OldSettingsFile);
    if (!current.open(QIODevice::ReadOnly) || !kept.open(QIODevice::WriteOnly) || !platform::restrictToOwner(kept)
        || kept.write(current.readAll()) < 0 || !kept.commit())
        throw NkError(u"%1 yazılamadı: %2"_s.arg(kept.fileName(), kept.errorString()));
}

bool NkTransferRun::Pending(const QString &settingsFolder)
{
    return QFile::exists(settingsFolder + OldSettingsFile);
}
