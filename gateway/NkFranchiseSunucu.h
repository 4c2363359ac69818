#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

class NkDataSet;

// The head office's server of the franchise export: its two request forms and
// its replies. Blocking; runs on the export's worker.
namespace NkFranchiseSunucu {

// The company's settings at the server (SIRKET.FC_...).
struct Ayar
{
    QString sunucu;
    QString kullanici;
    QString parola;

    static Ayar fromDataSet(const NkDataSet &sirket);
    bool tam() const { return !sunucu.isEmpty() && !kullanici.isEmpty() && !parola.isEmpty(); }
    QString adres() const { return sunucu + QStringLiteral("/xmlservice.php"); }
};

// What the check's reply asks for.
struct Kontrol
{
    QString durum;            // "GONDER" when the server wants data, else empty
    QString gun, ay, yil;     // the first day it wants
    QString logSatiri;        // the status-log line, if any
};

// Letters, digits and ! $ ' ( ) * - . @ _ stay, a blank becomes "+", every
// other byte "%" and two lower-case hexadecimal digits.
QString URLKodla(const QByteArray &ansi);
// The text in the system's ANSI code page, encoded as above.
QString URLKodla(const QString &text);

// NAME=value lines of a reply; the first value of a name counts.
QHash<QString, QString> Degerler(const QString &reply);

// Posts the check form and reads the reply.
Kontrol KontrolEt(const Ayar &ayar);
Kontrol KontrolCevabi(const QString &reply);

// The upload's body for the document's text.
QByteArray GonderimGovdesi(const Ayar &ayar, const QString &belge);
// Posts the document; the status-log line of the reply, if any.
QString Gonder(const Ayar &ayar, const QString &belge);
QString GonderimCevabi(const QString &reply);

} // namespace NkFranchiseSunucu
