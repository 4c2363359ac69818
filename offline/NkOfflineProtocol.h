#pragma once
#include "offline/NkOfflineMerkezBilgisi.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The lines a branch and the centre exchange over the centre's gateway, and
// the package download address. Pure functions: the connection and the
// package builder do the talking.
namespace NkOfflineProtocol {

// ---- Branch to centre
// The log-in line; the password travels as its MD5 text.
QString GirisSatiri(const QString &user, const QString &password, const QString &exeName);
QString AdresSorusu();
// With the stock pictures (or the file database) asked for.
QString PaketIstegi(bool dbDosya);
QString DosyaSilSatiri(const QString &packagePath);

// ---- Centre to branch during a package build
inline constexpr QStringView Mesaj = u"MSG";
inline constexpr QStringView IlerlemeMax = u"|PRGMAX";
inline constexpr QStringView IlerlemePoz = u"|PRGPOS";
inline constexpr QStringView Hata = u"|ERROR";
inline constexpr QStringView DosyaIndir = u"|FILEDOWNLOAD";
// The MSG text after which the branch hides its gauge.
inline constexpr QStringView Bitti = u"OK...";

// name + "=" + value.
QString PaketSatiri(QStringView name, const QString &value);
// The value of the |FILEDOWNLOAD line.
QString DosyaDuyurusu(const QString &zipPath, qint64 size);

// One line as it goes on the wire: code page 1254, line cipher, CR LF.
QByteArray Sifrele(const QString &text, const QString &key);

// ---- Reading what reaches the branch
struct PaketDosyasi
{
    QString fileName;
    qint64 fileSize = 0; // 0 when not a number
};

struct Cevap
{
    enum class Tur {
        Yok,         // nothing the branch acts on (EVENT lines, unknown text, undecipherable)
        Mesaj,       // text; gizle when it is exactly "OK..."
        IlerlemeMax, // number
        IlerlemePoz, // number
        Hata,        // text
        DosyaIndir,  // dosya
        UzakAdres,   // text
        Giris,       // merkez
    };
    Tur tur = Tur::Yok;
    QString text;
    qint64 number = 0;
    bool gizle = false;
    PaketDosyasi dosya;
    NkOfflineMerkezBilgisi merkez;
};

// A received line (its CR LF may still be on it) read in the branch's order
// of tests; the first that matches wins.
Cevap CevapOku(const QString &line, const QString &key);
// The deciphered text read the same way.
Cevap MetinOku(const QString &text);

// The log-in reply's items.
NkOfflineMerkezBilgisi MerkezBilgisiOku(const QString &replyText);
// The value of a |FILEDOWNLOAD line, sizes above 2^31 included.
PaketDosyasi DosyaDuyurusuOku(const QString &value);

// The address a branch fetches an announced package from: the centre's
// download service names it by the Base64 of its full path.
QUrl IndirmeAdresi(const QString &server, const QString &port, const QString &packagePath);

// ---- Progress cadence of a counted step
// The step between two positions for n rows: n / 10 rounded, halves to even.
qint64 IlerlemeAdimi(qint64 rowCount);
// Whether the record number is sent as a position.
bool IlerlemeGonderilir(qint64 recordNumber, qint64 step);

} // namespace NkOfflineProtocol
