#pragma once
#include <QString>
#include <QStringView>
#include <array>

// The version texts of the three programs and the lowest version of each
// sibling program that the gateway accepts, kept in this one place.
namespace NkSurum {

// The main program's version, reported to clients and checked against offline partners.
inline constexpr QStringView ProgramSurumu = u"s7.03.69";
// The service program's version.
inline constexpr QStringView ServisSurumu = u"s7.03.68";

enum class NkProgram { Merkan, MerkanSvc, MerkanSvcCtl };

// The version text a program carries; the service-control program goes with the main program.
QString SurumMetni(NkProgram program);

struct EnDusukSurumKaydi
{
    QStringView programDosyasi;
    QStringView surum;
};

inline constexpr std::array<EnDusukSurumKaydi, 20> EnDusukSurumler{{
    {u"ptradedesk7.exe", u"7.32.01"},   {u"pfledger7.exe", u"7.14.02"},     {u"pfledger7_x.exe", u"7.02.02"},
    {u"pcledger7.exe", u"7.03.05"},     {u"ptaxreturns7.exe", u"7.06.55"},  {u"pfixedassets7.exe", u"7.04.05"},
    {u"pstaffing7.exe", u"7.11.18"},    {u"pquicktill7.exe", u"7.12.11"},   {u"plodgedesk7.exe", u"7.15.02"},
    {u"ppricekiosk7.exe", u"7.02.02"},  {u"pdinerdesk7.exe", u"7.16.01"},   {u"pvisitlog7.exe", u"7.02.03"},
    {u"pdoorscreen7.exe", u"7.03.05"},  {u"pwebshop7.exe", u"7.04.06"},     {u"pgaragedesk7.exe", u"7.13.09"},
    {u"pfieldhub7.exe", u"7.07.04"},    {u"pfeedimport7.exe", u"7.02.01"},  {u"pwebbridge7.exe", u"7.05.02"},
    {u"pstaffweb7.exe", u"7.02.03"},    {u"pejournal.exe", u"7.02.09"},
}};

// The lowest accepted version of a sibling program by its file name (letter
// case ignored, a folder in front allowed); empty for a program not listed.
QString EnDusukSurum(const QString &programDosyasi);

} // namespace NkSurum
