/*
 * Names the exchange packages, builds their paths in the temporary folder and clears away leftover
 * ones. Yeni and Bizim have to change together, since a name the pattern does not match is never
 * cleaned up.
 */
#include "offline/NkOfflinePaketAdi.h"

#include "platform/TreeRemoval.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace NkOfflinePaketAdi {

QString Damga(const QDateTime &start)
{
    return start.toString(u"yyyyMMdd_hhmmsszzz"_s);
}

QString Yeni(const QDateTime &start)
{
    QString random;
    // Zero padding gives each of the four numbers eight digits, making the 32 that Bizim expects.
    for (int i = 0; i < 4; ++i)
        random += u"%1"_s.arg(uint(QRandomGenerator::system()->generate()), 8, 16, QChar(u'0'));
    return Damga(start) + u'_' + random;
}

bool Bizim(const QString &fileName)
{
    static const QRegularExpression pattern(u"^\\d{8}_\\d{9}_[0-9a-f]{32}(\\.zip|\\.zip\\.part)?$"_s);
    return pattern.match(fileName).hasMatch();
}

QString Klasor(const QString &tempFolder, const QString &name)
{
    return QDir(tempFolder).filePath(name) + u'/';
}

QString Zip(const QString &tempFolder, const QString &name)
{
    return QDir(tempFolder).filePath(name + u".zip"_s);
}

// Age is not checked: a package still in use would go too, so this belongs before a new one is
// made.
void EskileriTemizle(const QString &tempFolder)
{
    const QDir folder(tempFolder);
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!Bizim(entry.fileName()))
            continue;
        platform::removeTree(entry.absoluteFilePath());
    }
}

} // namespace NkOfflinePaketAdi
