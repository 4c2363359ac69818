/*
 * Builds and reads the text lines a branch and the centre exchange. Outgoing lines are made as
 * plain text, and Sifrele turns them into wire bytes. Incoming ones go through CevapOku, which
 * deciphers them, and on to MetinOku, which sorts them by content into a Cevap. Log-in replies and
 * file announcements are then split into named items by NkGatewayRequest. No state is kept, and
 * text that fits no test gives the type Yok, not an error.
 */
#include "offline/NkOfflineProtocol.h"

#include "core/cipher/NkLineCipher.h"
#include "core/text/NkTextEncodings.h"
#include "gateway/NkGatewayRequest.h"
#include "platform/CodePage1254.h"

using namespace Qt::StringLiterals;

namespace NkOfflineProtocol {

namespace {

// The centre's numbers read as the branch reads them: 0 when not a number.
qint64 numberOr0(QStringView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // Zero means either a real 0 or unreadable text, and callers cannot tell the two apart.
    return ok ? value : 0;
}

bool flag(const QString &text)
{
    // The match is exact: "true" and "1" both count as false.
    return text == u"True";
}

QStringList listItems(const QString &text)
{
    return text.split(u'|', Qt::SkipEmptyParts);
}

} // namespace

// Here ^M is two written characters that part the items, not a control character. CLIENTID comes
// last, with no value.
QString GirisSatiri(const QString &user, const QString &password, const QString &exeName)
{
    return u"PROGRAM=PKP7^MUSERNAME="_s + user + u"^M"_s + u"PASSWORD="_s + NkText::Md5Metni(password) + u"^M"_s
        + u"EXENAME="_s + exeName + u"^M"_s + u"EXEDIRNAME=1^MCLIENTID="_s;
}

QString AdresSorusu()
{
    return u"GETREMOTEIP"_s;
}

QString PaketIstegi(bool dbDosya)
{
    return dbDosya ? u"OFFLINEDBGONDER|DBDOSYA=1"_s : u"OFFLINEDBGONDER"_s;
}

QString DosyaSilSatiri(const QString &packagePath)
{
    return u"DOSYASIL="_s + packagePath;
}

QString PaketSatiri(QStringView name, const QString &value)
{
    return name.toString() + u'=' + value;
}

QString DosyaDuyurusu(const QString &zipPath, qint64 size)
{
    return u"FILENAME=%1^MFILESIZE=%2"_s.arg(zipPath).arg(size);
}

// CR LF is added after enciphering, so it stays readable as the line end; CevapOku takes it off
// before deciphering.
QByteArray Sifrele(const QString &text, const QString &key)
{
    // the cipher's Base64 is plain ASCII
    return NkLineCipher::encipher(text, key).toLatin1() + "\r\n";
}

Cevap CevapOku(const QString &line, const QString &key)
{
    QString received = line;
    while (received.endsWith(u'\r') || received.endsWith(u'\n'))
        received.chop(1);
    return MetinOku(NkLineCipher::decipher(received, key));
}

// The order matters: a MSG text that mentions SERVER_DBTYPE is still a message. Each mid offset is
// the tag's length plus one separator, which only the |FILEDOWNLOAD= test checks. |PRGMAX has 7
// characters, so the number starts at 8 and |PRGMAX=250 gives 250.
Cevap MetinOku(const QString &text)
{
    Cevap cevap;
    if (text.startsWith(u"MSG")) {
        cevap.tur = Cevap::Tur::Mesaj;
        cevap.text = text.mid(4);
        cevap.gizle = cevap.text == Bitti;
    } else if (text.startsWith(IlerlemeMax)) {
        cevap.tur = Cevap::Tur::IlerlemeMax;
        cevap.number = numberOr0(QStringView(text).mid(8));
    } else if (text.startsWith(IlerlemePoz)) {
        cevap.tur = Cevap::Tur::IlerlemePoz;
        cevap.number = numberOr0(QStringView(text).mid(8));
    } else if (text.startsWith(Hata)) {
        cevap.tur = Cevap::Tur::Hata;
        cevap.text = text.mid(7);
    } else if (text.startsWith(u"|FILEDOWNLOAD=")) {
        cevap.tur = Cevap::Tur::DosyaIndir;
        cevap.dosya = DosyaDuyurusuOku(text.mid(14));
    } else if (text.startsWith(u"REMOTEIP")) {
        cevap.tur = Cevap::Tur::UzakAdres;
        cevap.text = text.mid(9);
    } else if (text.trimmed() != u"EVENT" && text.contains(u"SERVER_DBTYPE")) {
        // This reply has no tag of its own and is known by an item name anywhere in it, so it is
        // tested last.
        cevap.tur = Cevap::Tur::Giris;
        cevap.merkez = MerkezBilgisiOku(text);
    }
    return cevap;
}

NkOfflineMerkezBilgisi MerkezBilgisiOku(const QString &replyText)
{
    const QString items = NkGatewayRequest::Normalise(replyText);
    const auto item = [&items](QStringView name) { return NkGatewayRequest::Item(items, name); };
    NkOfflineMerkezBilgisi merkez;
    merkez.dbType = int(numberOr0(item(u"SERVER_DBTYPE")));
    merkez.userName = item(u"SERVER_USERNAME");
    merkez.password = item(u"SERVER_PASSWORD");
    merkez.collate = item(u"SERVER_COLLATE");
    merkez.dbPath = item(u"SERVER_DBPATH");
    merkez.charSet = item(u"SERVER_CHARSET");
    // Two spellings of yes are in use: "1" here and for ISSETUPEXISTS, "True" for the items read
    // through flag.
    merkez.isUnicode = item(u"SERVER_ISUNICODE") == u"1";
    merkez.aliasSirket = item(u"ALIAS_SIRKET");
    merkez.aliasOm = item(u"ALIAS_OM");
    merkez.aliasIk = item(u"ALIAS_IK");
    merkez.aliasGm = item(u"ALIAS_GM");
    merkez.aliasIm = item(u"ALIAS_IM");
    merkez.aliasDs = item(u"ALIAS_DS");
    merkez.aliasDs2 = item(u"ALIAS_DS2");
    merkez.kullaniciAdi = item(u"SERVER_KULLANICIADI");
    merkez.kullaniciSoyadi = item(u"SERVER_KULLANICISOYADI");
    merkez.personelBlKodu = item(u"SERVER_PERSONELBLKODU");
    merkez.users = listItems(item(u"SERVER_USERS"));
    merkez.terminals = listItems(item(u"SERVER_TERMINALS"));
    merkez.error = item(u"SERVER_ERROR");
    merkez.onMuhasebeYuklu = flag(item(u"SERVER_ONMUHASEBEYUKLU"));
    merkez.genelMuhasebeYuklu = flag(item(u"SERVER_GENELMUHASEBEYUKLU"));
    merkez.beyannameYuklu = flag(item(u"SERVER_BEYANNAMEYUKLU"));
    merkez.isletmeYuklu = flag(item(u"SERVER_ISLETMEYUKLU"));
    merkez.demirbasYuklu = flag(item(u"SERVER_DEMIRBASYUKLU"));
    merkez.ikYuklu = flag(item(u"SERVER_IKYUKLU"));
    merkez.onmhDbVer = int(numberOr0(item(u"ONMHDBVER")));
    merkez.gmDbVer = int(numberOr0(item(u"GMDBVER")));
    merkez.idDbVer = int(numberOr0(item(u"IDDBVER")));
    merkez.ikDbVer = int(numberOr0(item(u"IKDBVER")));
    merkez.surum = item(u"SERVER_SURUM");
    merkez.dbInstance = item(u"DB_INSTANCE");
    merkez.kpVersion = item(u"KP_VERSION");
    merkez.setupExists = item(u"ISSETUPEXISTS") == u"1";
    merkez.updatePort = item(u"UPDATEPORT");
    return merkez;
}

PaketDosyasi DosyaDuyurusuOku(const QString &value)
{
    const QString items = NkGatewayRequest::Normalise(value);
    PaketDosyasi dosya;
    dosya.fileName = NkGatewayRequest::Item(items, u"FILENAME");
    dosya.fileSize = numberOr0(NkGatewayRequest::Item(items, u"FILESIZE"));
    return dosya;
}

QUrl IndirmeAdresi(const QString &server, const QString &port, const QString &packagePath)
{
    // The Base64 covers the code page 1254 bytes of the path; UTF-8 bytes would give a different
    // name as soon as the path holds a Turkish letter such as ş.
    const QByteArray name = platform::toCodePage1254(packagePath).toBase64();
    return QUrl(u"http://"_s + server + u':' + port + u"/FILENAME="_s + QString::fromLatin1(name)
                + u"^MLONGFILENAME=True"_s);
}

qint64 IlerlemeAdimi(qint64 rowCount)
{
    if (rowCount <= 0)
        return 0;
    const qint64 tenth = rowCount / 10;
    const qint64 rest = rowCount % 10;
    // 25 rows give 2, 35 give 4 and 26 give 3. With 5 rows or fewer the step is 0, and
    // IlerlemeGonderilir is then false for every record.
    return rest > 5 || (rest == 5 && tenth % 2 == 1) ? tenth + 1 : tenth;
}

bool IlerlemeGonderilir(qint64 recordNumber, qint64 step)
{
    // The step is tested first because a remainder by 0 is undefined. With 26 rows and step 3 the
    // last position is 24, so the positions need not reach the row count.
    return step >= 1 && recordNumber % step == 0;
}

} // namespace NkOfflineProtocol
