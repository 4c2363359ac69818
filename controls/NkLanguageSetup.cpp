/*
 * Carries the language choice from the installer to the translator and helps to collect captions
 * for language files. IlkCalistirmaDilAyarla moves the choice into the store, and DilDosyasiSec
 * reads it from there. The first must therefore run before the second, with "LANGUAGEFILE" as its
 * name, for a new choice to count in the same start.
 */
#include "controls/NkLanguageSetup.h"

#include "controls/FileSearch.h"
#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/text/NkTextFile.h"
#include "platform/FileNameCase.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QString &line)
{
    // A line without "=" has an empty name and so matches no real key.
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.left(equals);
}

QString valueOf(const QStringList &lines, const QString &name)
{
    // The first match wins, and the value starts after the first "=": "A=b=c" gives "b=c".
    for (const QString &line : lines)
        if (nameOf(line).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(line.indexOf(u'=') + 1);
    return {};
}

} // namespace

void IlkCalistirmaDilAyarla(TNkStorage &store, const QString &name)
{
    const QString path = platform::resolvePathNoCase(platform::programFolder(), u"SelectedLang.Ini"_s);
    QStringList lines;
    // The installer may write it in the ANSI code page.
    if (!nkReadTextLinesUtf8OrAnsi(path, lines))
        return;
    store.SetValue(name, valueOf(lines, u"LANGUAGEFILE"_s));
    // Saved before the file is deleted, so the choice is on record first. A file left behind would
    // overwrite a later choice at the next start, hence the error when it cannot be removed.
    store.SaveValues();
    if (!QFile::remove(path))
        throw NkError(u"Cannot delete %1"_s.arg(path));
}

void DilDosyasiSec(TNkStorage &store, TFileSearch &translator)
{
    const QString language = store.GetValue(u"LANGUAGEFILE"_s);
    // A language is a file of the Language folder, never a path elsewhere.
    if (language.isEmpty() || language.contains(u'/') || language.contains(u'\\'))
        return;
    const QString path =
        platform::resolvePathNoCase(platform::programFolder(), u"Language/"_s + language + u".lng"_s);
    if (QFileInfo(path).isFile())
        translator.SetFilename(path);
}

void VeritabaniDilDosyasiCikarTek(const QString &fileName, QWidget *form)
{
    if (!form || !QFileInfo::exists(nkSetting(NkSettingKeys::LanguageCollectorMarker)))
        return;
    // Searches the whole form when it has no such frame.
    QWidget *frame = form->findChild<QWidget *>(u"FR_FilterSort1"_s);
    auto *combo = (frame ? frame : form)->findChild<QComboBox *>(u"ComboSIRA2"_s);
    if (!combo)
        return;
    QStringList lines;
    nkReadTextLines(fileName, lines);
    // Names are compared with their case here, unlike in valueOf. Each added line joins the list
    // at once, so a table shared by several items is added only once.
    const auto addMissing = [&lines](const QString &item, const QString &name) {
        if (item.contains(u"OZELALANTANIM_"_s))
            return;
        for (const QString &line : lines)
            if (nameOf(line) == name)
                return;
        lines << name + u"= "_s;
    };
    // Starts at 1: the first entry of the combo box is not collected.
    for (int i = 1; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        addMissing(item, item);
        // "T1.KOD" also yields the table "T1". Without a dot, indexOf gives -1, which becomes
        // length 0, and the empty name is skipped.
        const QString table = item.left(std::max<qsizetype>(item.indexOf(u'.'), 0));
        if (!table.trimmed().isEmpty())
            addMissing(item, table);
    }
    nkWriteTextLines(fileName, lines);
}
