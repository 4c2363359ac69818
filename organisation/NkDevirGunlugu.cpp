/*
 * Ties a rollover's journal file to its company and year, and undoes what the journal lists. A new
 * run gets its file name from the two numbers; Bekleyenler goes the other way and reads them back
 * from the names found in the folder. GeriAl tells the kinds of entry apart by their form and
 * hands each to its own removal, while Bitir drops the journal alone.
 */
#include "organisation/NkDevirGunlugu.h"

#include "core/NkErrors.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/databases/HeldDatabase.h"
#include "dblife/HeldJournal.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Company 12 and year 2025 give the prefix followed by "12_2025.txt". Bekleyenler parses this
// form, so the two must change together.
QString gunlukAdi(qint64 sirket, int yil)
{
    return nkDevirGunluguOneki.toString() + u"%1_%2.txt"_s.arg(sirket).arg(yil);
}

} // namespace

NkDevirGunlugu::NkDevirGunlugu(const QString &programDizini, qint64 sirketBlKodu, int yil)
    : NkDevirGunlugu(Dosya{programDizini + gunlukAdi(sirketBlKodu, yil)}, sirketBlKodu, yil)
{
}

NkDevirGunlugu::NkDevirGunlugu(Dosya dosya, qint64 sirket, int yil)
    : m_yol(std::move(dosya.yol)), m_sirket(sirket), m_yil(yil), m_journal(m_yol)
{
}

void NkDevirGunlugu::GeriAl(const std::function<void(const QString &)> &veritabaniSil,
                            const std::function<void(const QString &)> &tutulanBirak, const QString &kok) const
{
    m_journal.RollBack(
        [&veritabaniSil, &tutulanBirak](const QString &kayit) {
            // Only SQL Server database names are not absolute paths.
            if (!QDir::isAbsolutePath(kayit)) {
                veritabaniSil(kayit);
                return;
            }
            // Must come before the file branch: a held entry is an absolute path too and would
            // otherwise be deleted as a file.
            if (nkIsHeldEntry(kayit)) {
                tutulanBirak(kayit);
                return;
            }
            const QFileInfo bilgi(kayit);
            if (bilgi.isDir()) {
                // only the run's own folder is entered, made new by it
                if (!platform::removeTree(kayit))
                    throw NkError(u"%1 silinemedi"_s.arg(kayit));
            } else {
                nkRemoveWithBuilds(kayit);
            }
        },
        kok);
}

void NkDevirGunlugu::Bitir() const
{
    // A journal that does not exist is no error, so a second call does no harm.
    if (QFileInfo::exists(m_yol) && !QFile::remove(m_yol))
        throw NkError(u"%1 silinemedi"_s.arg(m_yol));
}

QList<NkDevirGunlugu> NkDevirGunlugu::Bekleyenler(const QString &programDizini)
{
    static const QRegularExpression ad(u"^"_s + nkDevirGunluguOneki.toString() + u"(-?\\d+)_(\\d+)\\.txt$"_s);
    QList<NkDevirGunlugu> gunlukler;
    for (const QString &dosya :
         QDir(programDizini).entryList({nkDevirGunluguOneki.toString() + u"*.txt"_s}, QDir::Files, QDir::Name)) {
        const auto eslesme = ad.match(dosya);
        // The wildcard also finds names without two numbers after the prefix; these are passed
        // over.
        if (eslesme.hasMatch())
            gunlukler.append(NkDevirGunlugu(Dosya{programDizini + dosya}, eslesme.captured(1).toLongLong(),
                                            eslesme.captured(2).toInt()));
    }
    return gunlukler;
}
