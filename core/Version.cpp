/*
 * Looks up version texts in the constants of the header.
 */
#include "core/Version.h"

#include <QFileInfo>

namespace NkSurum {

QString SurumMetni(NkProgram program)
{
    return (program == NkProgram::MerkanSvc ? ServisSurumu : ProgramSurumu).toString();
}

QString EnDusukSurum(const QString &programDosyasi)
{
    // QFileInfo splits at backslashes only on Windows; after the replacement
    // "C:\apps\pejournal.exe" gives "pejournal.exe" everywhere.
    const QString fileName = QFileInfo(QString(programDosyasi).replace(u'\\', u'/')).fileName();
    for (const EnDusukSurumKaydi &kayit : EnDusukSurumler) {
        if (fileName.compare(kayit.programDosyasi, Qt::CaseInsensitive) == 0)
            return kayit.surum.toString();
    }
    return {};
}

} // namespace NkSurum
