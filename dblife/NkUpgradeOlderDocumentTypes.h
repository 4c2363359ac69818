#pragma once
#include "dblife/NkUpgradeOlderMapping.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// One phase of a document routine: the old table it reads whole, the target
// table it writes, the gauge's caption.
struct NkOlderDocumentPhase
{
    QString oldTable;
    QString oldKey;
    QString target;
    QString caption;
    bool ordered = true; // false: read in the table's own order, its keys counted
};

// A header column whose value is a code of an old one.
struct NkOlderDocumentCode
{
    QString target;
    QString old;
    std::optional<int> (*code)(const QVariant &old);
};

// A current-account movement a header produced, marked with its origin.
struct NkOlderDocumentLink
{
    QString old;         // the old header column holding the movement's key
    QString prefix;      // ENTEGRASYON: the prefix before the document's key
    QString state = {};  // a header code column the movement takes too
    bool payment = false; // only a closing payment other than a cheque or a bill
};

// How one kind of commercial document moves: its phases in their order, the
// codes and links of its header, its serial numbers.
struct NkOlderDocumentType
{
    QChar mark; // F, I, S or T: the column tables' mark of the kind
    QString routine;
    QString master;    // the master column of its rates, lines and VAT rows
    QString oldMaster; // the old one
    NkOlderDocumentPhase headers;
    NkOlderDocumentPhase rates;
    NkOlderDocumentPhase lines;
    NkOlderDocumentPhase vat;
    NkOlderDocumentPhase closing; // serial numbers, or a quotation's payments
    QList<NkOlderDocumentCode> codes;
    QList<NkOlderDocumentLink> links;
    QString lineLinkPrefix; // STOKHR.ENTEGRASYON of a line's movement; empty: no links
    int linkGroup = 0;      // pending links run when this many are pending
    QString serialLine;     // the serial row's line column; empty: payments instead
    QString lineSerial;     // the old line's column the old serial row is found by

    // Each phase's table with its generator, and the header's twin generator.
    QList<QPair<QString, QString>> Generators() const;
};

namespace NkUpgradeOlderDocumentTypes {

const NkOlderDocumentType &Fatura();
const NkOlderDocumentType &Irsaliye();
const NkOlderDocumentType &Siparis();
const NkOlderDocumentType &Teklif();
const QList<const NkOlderDocumentType *> &All();

// The columns the kind writes in each phase; LookedUp ones are the routine's.
NkOlderTable Headers(const NkOlderDocumentType &type);
NkOlderTable Rates(const NkOlderDocumentType &type);
NkOlderTable Lines(const NkOlderDocumentType &type);
NkOlderTable Vat(const NkOlderDocumentType &type);
NkOlderTable Closing(const NkOlderDocumentType &type);

} // namespace NkUpgradeOlderDocumentTypes
