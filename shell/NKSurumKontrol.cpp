/*
 * Checks whether a newer program version exists and asks the user how to go on. Execute runs the
 * check through the dialog, silently or visibly; OtoKontrolYap wraps it in a schedule kept in an
 * ini file per machine, while SurumKontrolSor fills in the program's details and turns the result
 * into a question.
 */
#include "shell/NKSurumKontrol.h"

#include "core/NkMessageBox.h"
#include "core/Version.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextFile.h"
#include "platform/ShellOpen.h"
#include "shell/SurumKontrolU7.h"
#include "ui_SurumKontrolU7.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {
// Dots are removed before the conversion, so "7.1.4" becomes 714; text that is still no number
// gives the fallback.
int wholeNumber(QString text, int fallback)
{
    text.remove(u'.');
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}
} // namespace

bool nkGuncellemeGerekli(const QString &calisanSurum, const QString &enYeniSurum)
{
    return wholeNumber(calisanSurum.left(enYeniSurum.size()), 0) < wholeNumber(enYeniSurum, 0);
}

// Splits at the first equals sign, so the value may contain further ones. The first matching name
// wins.
QString nkSatirDegeri(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(u'=');
        if (at >= 0 && line.left(at).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(at + 1);
    }
    return {};
}

// Replaces the line that nkSatirDegeri would find, or appends one when the name is absent.
void nkSatirDegeriYaz(QStringList &lines, const QString &name, const QString &value)
{
    for (QString &line : lines) {
        const qsizetype at = line.indexOf(u'=');
        if (at >= 0 && line.left(at).compare(name, Qt::CaseInsensitive) == 0) {
            line = name + u'=' + value;
            return;
        }
    }
    lines << name + u'=' + value;
}

TNKSurumKontrol::TNKSurumKontrol(QObject *owner)
    : QObject(owner), AdresAc([](const QString &address) { return platform::shellOpen(address); })
{
}

QString TNKSurumKontrol::AyarDosyasi() const
{
    return GenelCmp->IniDizini() + u"guncellemeayar_"_s + TNkGenelCmp::GetMachine() + u".ini"_s;
}

bool TNKSurumKontrol::Execute(bool Silent)
{
    TSurumKontrolF form(*this);
    form.Form().PanelOto->setVisible(OtoKontrol);
    if (Silent) {
        // The dialog is not on screen in silent mode, so its show and timer handlers are called by
        // hand to run the check; it opens only if an update is needed.
        form.FormShow();
        form.Timer1Timer();
        if (form.GuncellemeGerekli)
            form.exec();
    } else {
        form.exec();
    }
    return form.GuncellemeGerekli;
}

void TNKSurumKontrol::OtoKontrolYap()
{
    const QString file = AyarDosyasi();
    QStringList lines;
    const QDate today = Bugun();
    if (!nkReadTextLines(file, lines)) {
        // The defaults name today as the last check, so on a first start the check waits the full
        // 7 days.
        lines = {u"OTOKONTROL=True"_s, u"ARALIK=7"_s, u"SONKONTROLGUN=%1"_s.arg(today.day()),
                 u"SONKONTROLAY=%1"_s.arg(today.month()), u"SONKONTROLYIL=%1"_s.arg(today.year())};
        nkWriteTextLines(file, lines);
    }
    if (nkSatirDegeri(lines, u"OTOKONTROL"_s) != u"True")
        return;
    QDate last(wholeNumber(nkSatirDegeri(lines, u"SONKONTROLYIL"_s), 1980),
               wholeNumber(nkSatirDegeri(lines, u"SONKONTROLAY"_s), 1),
               wholeNumber(nkSatirDegeri(lines, u"SONKONTROLGUN"_s), 1));
    // Parts that form no real date, such as 31 February, fall back to a day long past, which makes
    // the check due.
    if (!last.isValid())
        last = QDate(1980, 1, 1);
    // With an interval of 7 and a last check on the 1st, the 7th returns here and the 8th goes on.
    if (last.daysTo(today) < wholeNumber(nkSatirDegeri(lines, u"ARALIK"_s), 7))
        return;
    Execute(true);
    // the dialog's closing may have rewritten the file meanwhile
    nkReadTextLines(file, lines);
    // The day is recorded whatever the check found, so the next one waits a full interval.
    nkSatirDegeriYaz(lines, u"SONKONTROLGUN"_s, QString::number(today.day()));
    nkSatirDegeriYaz(lines, u"SONKONTROLAY"_s, QString::number(today.month()));
    nkSatirDegeriYaz(lines, u"SONKONTROLYIL"_s, QString::number(today.year()));
    nkWriteTextLines(file, lines);
}

bool GuncelSurumKontrol(TNkGenelCmp &genel, QWidget &anaForm)
{
    return SurumKontrolSor(genel, anaForm, u"POK7"_s, u"Pelmar Zezedez Evozad"_s, NkSurum::ProgramSurumu.toString());
}

// Returns true when an update is needed and the user does not choose to continue; false means the
// program may go on.
bool SurumKontrolSor(TNkGenelCmp &genel, QWidget &anaForm, const QString &kod, const QString &ad,
                     const QString &surum)
{
    TNKSurumKontrol kontrol(&anaForm);
    kontrol.GenelCmp = &genel;
    kontrol.Caption = anaForm.windowTitle();
    kontrol.SaveFileName = genel.IniDizini() + u"Vers.nkk"_s;
    kontrol.ProgName = ad;
    kontrol.ProgKod = kod;
    kontrol.ProgVers = surum;
    kontrol.WebServicePage = nkSetting(NkSurumKontrolAyarlari::KontrolSayfasi);
    kontrol.HaberSunucusu = nkSetting(NkSurumKontrolAyarlari::HaberSunucusu);
    if (!kontrol.Execute(true))
        return false;
    const QString soru = anaForm.windowTitle() + u"\r\n"_s
                         + genel._(u"Eski versiyonu kullanmaktasınız, programınızı güncellemeniz önerilir"_s) + u"\r\n"_s
                         + genel._(u"Aksi takdirde problemle karşılaşabilirsiniz."_s) + u"\r\n"_s
                         + genel._(u"Devam etmek istiyor musunuz?"_s);
    return genel.MesajYESNO(soru, NkMsg::IconQuestion, NkMsg::DefaultButton2) != NkMsg::IdYes;
}
