/*
 * Reads the list of rights from an embedded text resource and fills the rights tree of a personnel
 * frame from it. Entries parses the resource once and the result is shared from then on; Build
 * walks it in file order, leaves out entries whose program is not installed and adds the rest with
 * the caption from Baslik. Publish is separate from this path: it stores the lines its caller
 * passes, not the parsed entries.
 */
#include "organisation/rights/RightsCatalogue.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/SuitePrograms.h"
#include "organisation/rights/TFR_NkPersonelYetki.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Stands outside the namespaces because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void initRightsResource()
{
    Q_INIT_RESOURCE(rights);
}

namespace {

QList<RightsCatalogueEntry> readCatalogue()
{
    initRightsResource();
    QFile file(u":/rights/RightsCatalogue.txt"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"Rights catalogue resource missing"_s);
    QList<RightsCatalogueEntry> entries;
    // Splits at the line feed alone, so the resource needs plain LF endings: a carriage return
    // would stay in the last field and "K" would no longer match.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'|');
        // The length is tested apart because contains() would also accept an empty field or "TN".
        if (f.size() != 6 || f[3].size() != 1 || !u"TNP"_s.contains(f[3]))
            throw NkError(u"Rights catalogue line malformed: "_s + line);
        RightsCatalogueEntry e;
        e.parent = f[0];
        e.code = f[1];
        e.caption = f[2];
        e.captionKind = f[3] == u"T"_s   ? RightsCatalogueEntry::Caption::Translated
            : f[3] == u"N"_s             ? RightsCatalogueEntry::Caption::AsWritten
                                         : RightsCatalogueEntry::Caption::PelmarPrefixed;
        e.condition = f[4];
        e.triple = f[5] == u"K"_s;
        entries.append(e);
    }
    return entries;
}

// The standard record-operation captions, by their mark; empty for a caption
// of its own.
QString standardCaption(const QString &mark)
{
    if (mark == u"G"_s)
        return u"Kayıt Gör"_s;
    if (mark == u"E"_s)
        return u"Kayıt Ekle"_s;
    if (mark == u"S"_s)
        return u"Kayıt Sil"_s;
    if (mark == u"D"_s)
        return u"Kayıt Düzenle"_s;
    return {};
}

} // namespace

namespace RightsCatalogue {

const QList<RightsCatalogueEntry> &Entries()
{
    // Parsed on the first call; if that throws, the next call tries again.
    static const QList<RightsCatalogueEntry> entries = readCatalogue();
    return entries;
}

bool ConditionHolds(const QString &condition, const NkProgramKurulu &kurulu)
{
    if (condition.isEmpty())
        return true;
    if (condition == u"ERP"_s)
        return kurulu.ERP;
    if (condition == u"GM"_s)
        return kurulu.GenelMuhasebeHerhangi;
    if (condition == u"ID"_s)
        return kurulu.Isletme;
    if (condition == u"BY"_s)
        return kurulu.Beyanname;
    if (condition == u"DM"_s)
        return kurulu.Demirbas;
    if (condition == u"IK"_s)
        return kurulu.IKaynak;
    if (condition == u"ED"_s)
        return kurulu.EDefter;
    // A mistyped condition stops here instead of quietly hiding a right.
    throw NkError(u"Unknown rights catalogue condition: "_s + condition);
}

// A mark is turned into its full caption before the kind applies: "E" gives "Kayıt Ekle",
// translated for T and as it stands for N. With the prefixed kind just the caption is translated,
// not the prefix.
QString Baslik(const RightsCatalogueEntry &entry)
{
    const QString standard = standardCaption(entry.caption);
    const QString caption = standard.isEmpty() ? entry.caption : standard;
    switch (entry.captionKind) {
    case RightsCatalogueEntry::Caption::AsWritten: return caption;
    case RightsCatalogueEntry::Caption::PelmarPrefixed: return u"Pelmar "_s + DilCevir(caption);
    case RightsCatalogueEntry::Caption::Translated: break;
    }
    return DilCevir(caption);
}

void KayitYetkileriEkle(TFR_NkPersonelYetki &frame, const QString &parentKod, const QString &kok)
{
    frame.YetkiEkle(parentKod, kok + u"_EKLE"_s, DilCevir(u"Kayıt Ekle"_s), false);
    frame.YetkiEkle(parentKod, kok + u"_SILME"_s, DilCevir(u"Kayıt Sil"_s), false);
    frame.YetkiEkle(parentKod, kok + u"_DUZENLE"_s, DilCevir(u"Kayıt Düzenle"_s), false);
}

void Build(TFR_NkPersonelYetki &frame, const NkProgramKurulu &kurulu)
{
    QTreeWidget *tree = frame.CheckTree1();
    tree->setUpdatesEnabled(false);
    frame.Tag = 1;
    const QList<RightsCatalogueEntry> &entries = Entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const RightsCatalogueEntry &e = entries[i];
        // Skips this one line, so the other two lines of a triple must carry the same condition as
        // the first to be left out with it.
        if (!ConditionHolds(e.condition, kurulu))
            continue;
        // The code must end in "_EKLE", since five characters are cut without a check: STOK_EKLE
        // gives STOK, from which STOK_EKLE, STOK_SILME and STOK_DUZENLE are added.
        if (e.triple) {
            // the triple's first line names the stem; the other two come with it
            KayitYetkileriEkle(frame, e.parent, e.code.chopped(int(qstrlen("_EKLE"))));
            // Together with the loop's own step this passes three lines, so a triple must stand on
            // consecutive lines.
            i += 2;
            continue;
        }
        frame.YetkiEkle(e.parent, e.code, Baslik(e), false);
    }
    tree->setUpdatesEnabled(true);
}

// The last line gets its line break too; an empty list gives an empty text.
QString PublishedText(const QStringList &katalog)
{
    QString text;
    for (const QString &line : katalog)
        text += line + u"\r\n"_s;
    return text;
}

// Writes to the row the query stands on: one already open is used where it is, without being
// moved. The field can be set only between Edit and Post.
void Publish(TNkAdQuery &ayar, const QStringList &katalog)
{
    if (!ayar.Active())
        ayar.Open();
    ayar.Edit();
    ayar.FieldByName(u"YETKI_BLOB"_s).SetAsString(PublishedText(katalog));
    ayar.Post();
}

} // namespace RightsCatalogue
