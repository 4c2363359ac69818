#pragma once
#include <QList>
#include <QString>
#include <QStringList>

struct NkProgramKurulu;
class TFR_NkPersonelYetki;
class TNkAdQuery;

// One node of the built-in rights catalogue, in build order.
struct RightsCatalogueEntry
{
    enum class Caption { Translated, AsWritten, PelmarPrefixed };

    QString parent;
    QString code;
    QString caption;   // G, E, S, D: the standard record-operation captions
    Caption captionKind = Caption::Translated;
    QString condition; // installed program the node needs; empty for none
    bool triple = false; // one of the three nodes KayitYetkileriEkle adds
};

namespace RightsCatalogue {

// The catalogue read from the built-in resource; raises on a malformed line.
const QList<RightsCatalogueEntry> &Entries();

// Whether the node's own condition holds for the installed programs.
bool ConditionHolds(const QString &condition, const NkProgramKurulu &kurulu);

// The caption shown for an entry (translated where it is to be).
QString Baslik(const RightsCatalogueEntry &entry);

// KayitYetkileriEkle: add, delete and edit under a parent, for one stem.
void KayitYetkileriEkle(TFR_NkPersonelYetki &frame, const QString &parentKod, const QString &kok);

// Fills the frame's tree with every node whose conditions hold (frame's
// catalogue list collects the lines), inside one update of the tree.
void Build(TFR_NkPersonelYetki &frame, const NkProgramKurulu &kurulu);

// Lines joined with CR LF after each: the text AYAR.YETKI_BLOB holds.
QString PublishedText(const QStringList &katalog);

// Writes the text into the settings row (a new row on an empty table); the
// dataset's own after-post handling commits.
void Publish(TNkAdQuery &ayar, const QStringList &katalog);

} // namespace RightsCatalogue
