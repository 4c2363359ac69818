#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The suite's programs that stand beside this one, each in its own folder of
// the suite folder, and the lowest version of each that works with this one.
struct NkSuiteProgram
{
    const char *klasor;
    const char *dosya;
    const char *enDusukSurum;
};

namespace NkSuitePrograms {
inline constexpr NkSuiteProgram ERP{"erp", "ptradedesk7.exe", "7.32.01"};
inline constexpr NkSuiteProgram GenelMuhasebe{"genelmuhasebe", "pfledger7.exe", "7.14.02"};
inline constexpr NkSuiteProgram GenelMuhasebeKB{"genelmuhasebekb", "pfledger7_x.exe", "7.02.02"};
inline constexpr NkSuiteProgram Isletme{"isletmedefteri", "pcledger7.exe", "7.03.05"};
inline constexpr NkSuiteProgram Beyanname{"beyanname", "ptaxreturns7.exe", "7.06.55"};
inline constexpr NkSuiteProgram Demirbas{"demirbas", "pfixedassets7.exe", "7.04.05"};
inline constexpr NkSuiteProgram IKaynak{"ikaynak", "pstaffing7.exe", "7.11.18"};
inline constexpr NkSuiteProgram EDefter{"e-defter", "pejournal.exe", "7.02.09"};

// The programs this one serves; at least one must be installed.
inline constexpr std::array<NkSuiteProgram, 7> AnaProgramlar{{ERP, GenelMuhasebe, GenelMuhasebeKB, Isletme,
                                                              IKaynak, Demirbas, Beyanname}};

// The programs whose versions are checked after the first login, in order.
inline constexpr std::array<NkSuiteProgram, 14> SurumKontrolu{{
    ERP, GenelMuhasebe, GenelMuhasebeKB, Isletme, Beyanname, Demirbas, IKaynak,
    {"hizlisatis", "pquickTill7.exe", "7.12.11"},
    {"otel", "plodgedesk7.exe", "7.15.02"},
    {"fiyatmatik", "ppricekiosk7.exe", "7.02.02"},
    {"restaurant", "pdinerdesk7.exe", "7.16.01"},
    {"ziyaretci", "pvisitlog7.exe", "7.02.03"},
    {"kapiekrani", "pdoorscreen7.exe", "7.03.05"},
    EDefter,
}};
} // namespace NkSuitePrograms

// Which of the suite's programs are installed: a program is when its file
// carries a version resource with a ProductVersion.
struct NkProgramKurulu
{
    bool ERP = false;
    bool GenelMuhasebe = false;
    bool GenelMuhasebeKB = false;
    bool GenelMuhasebeHerhangi = false; // either edition
    bool Beyanname = false;
    bool Isletme = false;
    bool Demirbas = false;
    bool IKaynak = false;
    bool EDefter = false;

    // At least one of the programs this one serves is installed.
    bool AnaProgramVar() const { return ERP || GenelMuhasebeHerhangi || Isletme || IKaynak || Beyanname || Demirbas; }
    // A ledger (the general ledger in either edition, or the business ledger)
    // is installed: the program keeps accountants for them.
    bool MuhasebeVar() const { return GenelMuhasebeHerhangi || Isletme; }
};

// Reads the flags from the program files beside the program folder, and sets
// the installed-module switches (nkInstalledModules) from them.
NkProgramKurulu ProgramKuruluOku();

// The flags read at start-up.
NkProgramKurulu &ProgramKurulu();

// Where a program's file is looked for.
QString ProgramDosyasi(const NkSuiteProgram &program);

// "file|installed version|lowest version" for each installed program whose
// version, by its first 7 characters, is below the lowest that works.
QStringList EskiSurumluProgramlar();
