/*
 * Finds out which of the suite's programs are installed, and which are too old, from the version
 * of their program files. A program counts as installed when its file yields a version text. The
 * findings are returned to the caller and, in part, copied to the shared installed-modules record.
 */
#include "core/files/SuitePrograms.h"

#include "core/files/DatabaseLayout.h"
#include "core/files/FileRoutines.h"
#include "core/files/InstalledModules.h"

namespace {

QString surum(const NkSuiteProgram &program)
{
    return DosyaSurumu(ProgramDosyasi(program));
}

bool kurulu(const NkSuiteProgram &program)
{
    return !surum(program).isEmpty();
}

} // namespace

QString ProgramDosyasi(const NkSuiteProgram &program)
{
    return ProgramYolu(QString::fromUtf8(program.klasor), QString::fromUtf8(program.dosya));
}

NkProgramKurulu ProgramKuruluOku()
{
    using namespace NkSuitePrograms;
    NkProgramKurulu flags;
    flags.ERP = kurulu(ERP);
    flags.GenelMuhasebe = kurulu(GenelMuhasebe);
    flags.GenelMuhasebeKB = kurulu(GenelMuhasebeKB);
    flags.GenelMuhasebeHerhangi = flags.GenelMuhasebe || flags.GenelMuhasebeKB;
    flags.Beyanname = kurulu(Beyanname);
    flags.Isletme = kurulu(Isletme);
    flags.Demirbas = kurulu(Demirbas);
    flags.IKaynak = kurulu(IKaynak);
    flags.EDefter = kurulu(EDefter);

    // Reading has this side effect: the shared record is overwritten on every call. The object
    // behind ProgramKurulu() is not; a caller that wants it current has to assign the result.
    NkInstalledModules &modules = nkInstalledModules();
    modules.OnMuhasebeYuklu = flags.ERP;
    modules.GenelMuhasebeYuklu = flags.GenelMuhasebeHerhangi;
    modules.IsletmeYuklu = flags.Isletme;
    modules.IKYuklu = flags.IKaynak;
    return flags;
}

NkProgramKurulu &ProgramKurulu()
{
    static NkProgramKurulu flags;
    return flags;
}

QStringList EskiSurumluProgramlar()
{
    QStringList lines;
    for (const NkSuiteProgram &program : NkSuitePrograms::SurumKontrolu) {
        const QString installed = surum(program);
        const QString lowest = QString::fromUtf8(program.enDusukSurum);
        if (!installed.trimmed().isEmpty() && installed.left(7) < lowest)
            lines << QString::fromUtf8(program.dosya) + u'|' + installed + u'|' + lowest;
    }
    return lines;
}
