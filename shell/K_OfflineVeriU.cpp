/*
 * Connects a branch to its centre and then sends its records or receives a package. BtnBAGLANClick
 * starts the connection, and the first reply, failure or timeout ends it in baglantiBitti, which
 * checks the centre's details and enables BtnALVER. That button's Tag, 1 for receiving and 2 for
 * sending, is settled by OnKontrol. A receive runs from VeriAl through PaketIndir to paketKur, a
 * send runs in its own job object, and both report through islemBitti. FIslemde marks a running
 * exchange: it blocks closing and lets the package and error signals through.
 */
#include "shell/K_OfflineVeriU.h"

#include "controls/NkMainFormCaption.h"
#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/NkMessageBox.h"
#include "core/Version.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "offline/NkOfflineAlim.h"
#include "offline/NkOfflineBaglanti.h"
#include "offline/NkOfflineGonderimIsi.h"
#include "offline/NkOfflineOtomatikAlim.h"
#include "shell/MerkanIniKeys.h"
#include "ui_K_OfflineVeriU.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QNetworkInterface>
#include <QRegularExpressionValidator>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString OtomatikBaslik = u"Offline Otomatik Veri Gönderimi"_s;

// Fills the "%s" places of a message in order.
QString yerlestir(QString text, const QStringList &values)
{
    for (const QString &value : values) {
        const qsizetype at = text.indexOf(u"%s"_s);
        // Surplus values are dropped, and places left without a value stay as they are.
        if (at < 0)
            break;
        text.replace(at, 2, value);
    }
    return text;
}

} // namespace

TK_OfflineVeriF::TK_OfflineVeriF(TNkGenelCmp &genel, TD_Genel &data, TNkStorage &ayarlar, NkOfflineVeriBaglantilari links,
                                 QWidget *parent)
    : QDialog(parent), m_genel(genel), m_data(data), m_ayarlar(ayarlar), m_links(std::move(links)),
      ui(std::make_unique<Ui::TK_OfflineVeriF>()), WSocket1(new NkOfflineBaglanti(this)), m_baglantiSuresi(new QTimer(this))
{
    ui->setupUi(this);
    ui->sGauge1->setVisible(false);
    ui->BtnALVER->setEnabled(false);
    // BtnALVERClick reads this Tag: 2 sends, any other value receives. Receiving is therefore the
    // default until OnKontrol finds something to send.
    ui->BtnALVER->setProperty("Tag", 1);
    // The validator covers text that arrives without a key press, such as a paste from the menu;
    // eventFilter handles the keys.
    ui->EditPORT->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), ui->EditPORT));
    ui->EditPORT->installEventFilter(this);
    m_baglantiSuresi->setSingleShot(true);
    m_baglantiSuresi->setInterval(BaglantiSuresiMs);
    // baglantiBitti takes empty text as success and any other text as failure. The wording itself
    // is not shown to the user.
    connect(m_baglantiSuresi, &QTimer::timeout, this, [this] { baglantiBitti(u"timeout"_s); });
    connect(WSocket1, &NkOfflineBaglanti::GirisCevabi, this, [this] { baglantiBitti({}); });
    connect(WSocket1, &NkOfflineBaglanti::Baglanamadi, this, [this](const QString &reason) { baglantiBitti(reason); });
    connect(WSocket1, &NkOfflineBaglanti::AdresGeldi, this, [this](const QString &address) { FUzakIP = address; });
    connect(WSocket1, &NkOfflineBaglanti::Mesaj, this, [this](const QString &text, bool gizle) {
        LogYaz(text);
        if (gizle)
            ui->sGauge1->setVisible(false);
    });
    connect(WSocket1, &NkOfflineBaglanti::IlerlemeMax, this, [this](qint64 maximum) {
        // The gauge works with int, so larger numbers are capped instead of wrapping to a negative
        // value. With a maximum of 3,000,000,000 the bar is already full at position
        // 2,147,483,647.
        ui->sGauge1->setMaximum(int(std::min<qint64>(maximum, INT_MAX)));
        ui->sGauge1->setValue(0);
        ui->sGauge1->setVisible(true);
    });
    connect(WSocket1, &NkOfflineBaglanti::IlerlemePoz, this,
            [this](qint64 position) { ui->sGauge1->setValue(int(std::min<qint64>(position, INT_MAX))); });
    connect(WSocket1, &NkOfflineBaglanti::Hata, this, [this](const QString &text) {
        // Outside an exchange there is nothing to end, and a second error of the same run must not
        // emit IslemBitti again.
        if (!FIslemde)
            return;
        LogYaz(text);
        islemBitti(text);
    });
    connect(WSocket1, &NkOfflineBaglanti::DosyaHazir, this,
            [this](const NkOfflineProtocol::PaketDosyasi &dosya) { PaketIndir(dosya); });
    connect(ui->BtnBAGLAN, &QPushButton::clicked, this, [this] { nkGuard([this] { BtnBAGLANClick(); }); });
    connect(ui->BtnALVER, &QPushButton::clicked, this, [this] { nkGuard([this] { BtnALVERClick(); }); });
    addAction(ui->Kapat);
    connect(ui->Kapat, &QAction::triggered, this, &TK_OfflineVeriF::KapatExecute);
    FormCreate();
}

TK_OfflineVeriF::~TK_OfflineVeriF() = default;

const NkOfflineMerkezBilgisi &TK_OfflineVeriF::Merkez() const
{
    return WSocket1->Merkez();
}

void TK_OfflineVeriF::FormCreate()
{
    ui->EditSERVER->setText(MerkanIni::Text(m_ayarlar, MerkanIni::OL_SERVER));
    ui->EditPORT->setText(MerkanIni::Text(m_ayarlar, MerkanIni::OL_PORT));
    ui->EditUSER->setText(MerkanIni::Text(m_ayarlar, MerkanIni::OL_USER));
    ui->EditPASS->setText(MerkanIni::ProtectedText(m_ayarlar, MerkanIni::OL_PASS));
}

// Runs from showEvent, so a hidden run gets the pre-check only if its caller calls OnKontrol
// itself.
void TK_OfflineVeriF::FormShow()
{
    if (m_links.AnaFormBasligi)
        setWindowTitle(m_links.AnaFormBasligi());
    if (m_links.SunucuAktifAyarla)
        m_links.SunucuAktifAyarla(false);
    OnKontrol();
}

void TK_OfflineVeriF::KapatExecute()
{
    close();
}

void TK_OfflineVeriF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    nkGuard([this] { FormShow(); });
}

void TK_OfflineVeriF::closeEvent(QCloseEvent *event)
{
    // The signals of a running exchange still work on this form, so it has to stay until
    // islemBitti clears the flag. KapatExecute goes through close() and meets the same test.
    if (FIslemde) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The port takes digits, Backspace and Enter only.
bool TK_OfflineVeriF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->EditPORT && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tab passes as well, so the focus can move on. Keys without text, such as the arrows, are
        // swallowed.
        const bool passes = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return
                            || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab
                            || (key->text().size() == 1 && key->text().front().isDigit());
        if (!passes)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TK_OfflineVeriF::LogYaz(const QString &text)
{
    // Both values go into one arg call, so a "%1" inside the text is not taken for a place to
    // fill. The memo line carries the time, while the relayed line is the bare text.
    ui->sMemo1->appendPlainText(
        u"%1 : %2"_s.arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), text));
    if (m_links.OfflineLogGonder)
        m_links.OfflineLogGonder(text);
}

void TK_OfflineVeriF::KontrolMesaj(bool condition, const QString &message, QWidget *control)
{
    // When the condition holds, MesajBilgiExitB does the aborting itself, so the return is reached
    // only by a check that passed.
    if (isVisible()) {
        m_genel.MesajBilgiExitB(condition, message, control);
        return;
    }
    if (!condition)
        return;
    if (m_links.LogEkle)
        m_links.LogEkle(m_genel._(OtomatikBaslik) + u" : "_s + message, true);
    if (m_links.OfflineLogGonder)
        m_links.OfflineLogGonder(message);
    // Stops the caller just as the visible path does, so code after a check can rely on the check
    // having passed whether the form is shown or hidden.
    throw NkAbort();
}

// Override cursors stack, so each call with true needs one with false, with the form's visibility
// unchanged in between.
void TK_OfflineVeriF::busy(bool on)
{
    if (isVisible())
        on ? QApplication::setOverrideCursor(Qt::WaitCursor) : QApplication::restoreOverrideCursor();
}

// Checks the four fields in order, stopping at the first empty one, then locks the inputs and
// returns while the connection is still being made. The outcome arrives later in baglantiBitti.
void TK_OfflineVeriF::BtnBAGLANClick()
{
    const std::pair<QLineEdit *, QString> alanlar[] = {{ui->EditSERVER, u"Ana Bilgisayar IP"_s},
                                                       {ui->EditPORT, u"Port"_s},
                                                       {ui->EditUSER, u"Kullanıcı Adı"_s},
                                                       {ui->EditPASS, u"Parola"_s}};
    for (const auto &[edit, caption] : alanlar)
        m_genel.MesajBilgiExitB(edit->text().trimmed().isEmpty(),
                                m_genel._(u"Eksik/Geçersiz bilgi girişi : "_s) + m_genel._(caption), edit);
    LogYaz(m_genel._(u"Bağlantı Kuruluyor..."_s));
    for (QWidget *w : {static_cast<QWidget *>(ui->EditSERVER), static_cast<QWidget *>(ui->EditPORT),
                       static_cast<QWidget *>(ui->EditUSER), static_cast<QWidget *>(ui->EditPASS),
                       static_cast<QWidget *>(ui->BtnBAGLAN)})
        w->setEnabled(false);
    busy(true);
    // The flag and the timer are set before Baglan, so even an answer that came during that call
    // would be accepted.
    m_bekliyor = true;
    m_baglantiSuresi->start();
    WSocket1->Baglan(ui->EditSERVER->text().trimmed(), quint16(ui->EditPORT->text().toUInt()),
                     ui->EditUSER->text(), ui->EditPASS->text(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

void TK_OfflineVeriF::baglantiBitti(const QString &hata)
{
    // Reply, failure and timeout can follow one another, and the first one wins. After a timeout
    // at 30 seconds, a reply one second later finds the flag cleared and is ignored.
    if (!m_bekliyor)
        return;
    m_bekliyor = false;
    m_baglantiSuresi->stop();
    for (QWidget *w : {static_cast<QWidget *>(ui->EditSERVER), static_cast<QWidget *>(ui->EditPORT),
                       static_cast<QWidget *>(ui->EditUSER), static_cast<QWidget *>(ui->EditPASS),
                       static_cast<QWidget *>(ui->BtnBAGLAN)})
        w->setEnabled(true);
    busy(false);
    bool ok = false;
    // A failed check throws out of the lambda and nkGuard holds the exception here. ok is set as
    // the last step, so it stays false unless everything before it went through, saving included.
    nkGuard([&] {
        if (!hata.isEmpty())
            WSocket1->Kapat();
        const NkOfflineMerkezBilgisi &merkez = WSocket1->Merkez();
        // Comes before the other checks, since the centre's details mean something only once it
        // has answered.
        KontrolMesaj(!hata.isEmpty(),
                     m_genel._(u"Server bilgisayarda Zezedez Evozad programı çalışmıyor veya gerekli ayarları yapılmamış"_s));
        // Logged separately because KontrolMesaj does not write to the memo.
        if (!merkez.error.isEmpty())
            LogYaz(u"(Server hata) "_s + merkez.error);
        KontrolMesaj(!merkez.error.isEmpty(), merkez.error);
        // The first character of the version text is left out of the comparison. The rest must
        // equal the centre's text exactly, so 1.2 and 1.20 would count as different.
        const QString surum = NkSurum::SurumMetni(NkSurum::NkProgram::Merkan).mid(1);
        KontrolMesaj(merkez.kpVersion != surum,
                     yerlestir(m_genel._(u"Problem : ^MKontrol paneli sürüm uyuşmazlığı;^MServer Bilgisayarda "
                                         "kullanılan sürüm : %s^MKullanılan sürüm : %s"_s),
                               {merkez.kpVersion, surum})
                         + u"\r\n"_s);
        KontrolMesaj(merkez.dbType != int(m_genel.DatabaseType),
                     m_genel._(u"Problem : Server bilgisayarda kullanılan database türü ile client^Mbilgisayarda "
                               "kullanılan database türü aynı olmalıdır."_s));
        KontrolMesaj(merkez.IsAdministrator(ui->EditUSER->text()),
                     m_genel._(u"Veri transferi işlemlerinde yetkili girişi yapılamaz."_s));
        // Stored only after all the checks, so a failed attempt leaves the saved connection
        // settings as they were. The password goes through SetProtected, the counterpart of the
        // ProtectedText read in FormCreate.
        MerkanIni::Set(m_ayarlar, MerkanIni::OL_SERVER, ui->EditSERVER->text());
        MerkanIni::Set(m_ayarlar, MerkanIni::OL_PORT, ui->EditPORT->text());
        MerkanIni::Set(m_ayarlar, MerkanIni::OL_USER, ui->EditUSER->text());
        MerkanIni::SetProtected(m_ayarlar, MerkanIni::OL_PASS, ui->EditPASS->text());
        m_ayarlar.SaveValues();
        LogYaz(m_genel._(u"Bağlantı Kuruldu"_s));
        // The loop above enabled this button again for a retry; once connected it is closed, and
        // the exchange button opens instead.
        ui->BtnBAGLAN->setEnabled(false);
        ui->BtnALVER->setEnabled(true);
        ok = true;
    });
    if (!ok)
        WSocket1->Kapat();
    // Emitted for success and failure alike and after the guard, so a caller waiting on a hidden
    // run hears of a failed check too.
    Q_EMIT Baglandi(ok);
}

// Settles the direction before any connection is made. Without the hook the form stays in its
// receive mode.
void TK_OfflineVeriF::OnKontrol()
{
    if (!m_links.OnKontrolAyarlari)
        return;
    NkOfflineOnKontrolAyarlari ayarlar = m_links.OnKontrolAyarlari();
    ayarlar.kullanici = ui->EditUSER->text();
    busy(true);
    NkOfflineOnKontrolSonucu sonuc;
    try {
        sonuc = nkOfflineOnKontrol(ayarlar);
    } catch (...) {
        // The wait cursor has to be taken back on the failure path too, before the error travels
        // on.
        busy(false);
        throw;
    }
    busy(false);
    // Unsent records take precedence: when there are some, the button turns to sending even if
    // bills are open. Open bills block only a receive, and they do it by closing the connect
    // button, without which BtnALVER is not enabled.
    if (sonuc.gonderimGerekli) {
        ui->BtnALVER->setProperty("Tag", 2);
        ui->BtnALVER->setText(m_genel._(u"Veri Gönder"_s));
        ui->CheckRESIM->setVisible(false);
    } else if (sonuc.acikAdisyon) {
        LogYaz(m_genel._(u"Veri alımı yapılmadan önce tüm adisyon fişlerinin kapatılması, restaurant günsonu sistemi "
                         "kullanıyorsanız günsonu yapılması gerekir."_s));
        ui->BtnBAGLAN->setEnabled(false);
    }
}

void TK_OfflineVeriF::BtnALVERClick()
{
    m_data.Sirket_DB->Close();
    int n = m_links.BagliKullaniciSayisi ? m_links.BagliKullaniciSayisi() : 0;
    // On Firebird one connection is taken off the count, so 1 becomes 0 and passes while 2 becomes
    // 1 and stops. On SQL Server a count of 1 already stops. Without the hook the number is 0 or
    // -1, and both pass.
    if (m_genel.DatabaseType == dbtFirebird)
        --n;
    m_genel.MesajBilgiExitB(n > 0, m_genel._(u"Sisteme bağlı %d adet kullanıcı var.^MBağlantılar kapatılmadan işleme "
                                              "devam edilemez."_s)
                                       .replace(u"%d"_s, QString::number(n)));
    // Disabled before either run, so a second click cannot start another one. VeriAl enables it
    // again if the user declines.
    ui->BtnALVER->setEnabled(false);
    if (ui->BtnALVER->property("Tag").toInt() == 2)
        VeriGonder();
    else
        VeriAl();
}

// Ends once the package has been requested. The rest follows from signals: DosyaHazir leads to
// PaketIndir, and the finished download to paketKur.
void TK_OfflineVeriF::VeriAl()
{
    if (ui->CheckRESIM->isChecked()
        && m_genel.MesajYESNO(m_genel._(u"Dikkat : Resim veritabanı istenecektir!^MVeritabanı büyüklüğüne göre işlem "
                                        "süresi uzayabilir!"_s)
                                  + u"\r\n"_s + m_genel._(u"Devam etmek istiyor musunuz?"_s),
                              NkMsg::IconQuestion, 0)
               != NkMsg::IdYes) {
        ui->BtnALVER->setEnabled(true);
        return;
    }
    ui->BtnALVER->setEnabled(false);
    if (m_links.BaglantilariKapat)
        m_links.BaglantilariKapat();
    const QString veri = m_links.VeriDizini ? m_links.VeriDizini() : QString();
    // the package brings the file database when the branch has none or asks for pictures
    const QString dosyaDb = m_genel.DatabaseType == dbtSQLServer ? u"DOSYA.MDF"_s : u"DOSYA.FDB"_s;
    // The folder and the name are joined without a separator, so VeriDizini has to return a path
    // that ends with one.
    const bool dbDosya = ui->CheckRESIM->isChecked() || !QFileInfo::exists(veri + dosyaDb);
    // Set before the request, because PaketIndir and the Hata handler ignore whatever arrives
    // while it is false.
    FIslemde = true;
    WSocket1->PaketIste(dbDosya);
    LogYaz(m_genel._(u"Güncel database dosyası istendi."_s));
}

void TK_OfflineVeriF::PaketIndir(const NkOfflineProtocol::PaketDosyasi &dosya)
{
    if (!FIslemde)
        return;
    LogYaz(m_genel._(u"Dosya transferine başlanıldı."_s));
    // The centre's own name for the package, kept because paketKur needs it later to have that
    // copy deleted.
    m_paketYolu = dosya.fileName;
    const qint64 duyurulan = dosya.fileSize;
    // The handles exist only once connect has returned, yet the slots need them, so they live on
    // the heap and are shared by both slots. Whichever signal comes first calls ayir, which
    // removes both connections and frees the handles. Left connected, the slots of one download
    // would run again at the next.
    auto *indirildi = new QMetaObject::Connection;
    auto *hata = new QMetaObject::Connection;
    const auto ayir = [indirildi, hata] {
        QObject::disconnect(*indirildi);
        QObject::disconnect(*hata);
        delete indirildi;
        delete hata;
    };
    *indirildi = connect(WSocket1, &NkOfflineBaglanti::Indirildi, this,
                         [this, ayir, duyurulan](const QString &path, qint64 size) {
                             ayir();
                             paketKur(path, size, duyurulan);
                         });
    *hata = connect(WSocket1, &NkOfflineBaglanti::IndirmeHatasi, this, [this, ayir](const QString &text) {
        ayir();
        LogYaz(text);
        islemBitti(text);
    });
    // Started after both connections are in place, so no result can be missed.
    WSocket1->Indir(dosya, m_genel.TempDizini());
}

void TK_OfflineVeriF::paketKur(const QString &arsiv, qint64, qint64 duyurulan)
{
    LogYaz(m_genel._(u"Dosya transferi tamamlandı."_s));
    NkOfflineAlimAyarlari a;
    a.engine = m_genel.DatabaseType;
    a.veriDizini = m_links.VeriDizini ? m_links.VeriDizini() : QString();
    a.resimIste = ui->CheckRESIM->isChecked();
    a.veritabaniAc = m_links.VeritabaniAc;
    a.bagliVeritabanlari = m_links.BagliVeritabanlari;
    // Runs after the common values are filled in, so the hook sees them and can add to them.
    if (a.engine == dbtSQLServer && m_links.SqlServerAyarla)
        m_links.SqlServerAyarla(a);
    NkOfflineAlim alim(a);
    alim.Log = [this](const QString &text) { LogYaz(text); };
    // The centre's copy is deleted when Kur reports the archive as taken, not as soon as the
    // download ends.
    alim.ArsivAlindi = [this] { WSocket1->DosyaSil(m_paketYolu); };
    QString hata;
    try {
        alim.Kur(arsiv, duyurulan);
    } catch (const NkError &error) {
        hata = error.message();
        LogYaz(m_genel._(u"Hata : "_s) + hata);
    }
    ui->sGauge1->setVisible(false);
    // Comes before the message below, so FIslemde and the listeners of IslemBitti do not wait on
    // it.
    islemBitti(hata);
    if (!hata.isEmpty() && isVisible())
        m_genel.MesajBilgi(hata, 1);
}

void TK_OfflineVeriF::VeriGonder()
{
    NkOfflineGonderimAyarlari a = m_links.GonderimAyarlari ? m_links.GonderimAyarlari() : NkOfflineGonderimAyarlari{};
    // The hook supplies the branch's side; the centre, server, user and address that follow
    // overwrite whatever it put in those fields.
    a.merkez = WSocket1->Merkez();
    a.sunucu = ui->EditSERVER->text().trimmed();
    a.kullanici = ui->EditUSER->text();
    a.ipAdresi = IPAdresi();
    a.gizli = !isVisible();
    FIslemde = true;
    auto *isi = new NkOfflineGonderimIsi(a, this);
    // A QPointer, so it turns null by itself once the job is deleted.
    FOffline = isi;
    isi->otomatikVeriAl = &NkOfflineOtomatikAlim::OtomatikVeriAl;
    connect(isi, &NkOfflineGonderimIsi::LogSatiri, this, &TK_OfflineVeriF::LogYaz);
    connect(isi, &NkOfflineGonderimIsi::DurumSatiri, this, [this](const QString &line, bool withTime) {
        if (m_links.LogEkle)
            m_links.LogEkle(line, withTime);
    });
    connect(isi, &NkOfflineGonderimIsi::Ilerleme, this, [this](qint64 position, qint64 maximum) {
        ui->sGauge1->setVisible(true);
        ui->sGauge1->setMaximum(int(std::min<qint64>(maximum, INT_MAX)));
        ui->sGauge1->setValue(int(std::min<qint64>(position, INT_MAX)));
    });
    connect(isi, &NkOfflineGonderimIsi::Bitti, this, [this, isi](const QString &hata) {
        // The job is still inside its own signal here, so its deletion is left to the event loop.
        isi->deleteLater();
        ui->sGauge1->setVisible(false);
        islemBitti(hata);
    });
    isi->Baslat();
}

void TK_OfflineVeriF::islemBitti(const QString &hata)
{
    // Cleared before the signal, so a listener may close the form straight from its slot;
    // closeEvent would refuse otherwise.
    FIslemde = false;
    Q_EMIT IslemBitti(hata);
}

// Prefers the address received over the connection, then the machine's first IPv4 address that is
// not loopback. IPv6 addresses are passed over, and the loopback address is the last resort.
QString TK_OfflineVeriF::IPAdresi() const
{
    if (!FUzakIP.isEmpty())
        return FUzakIP;
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return u"127.0.0.1"_s;
}

QString TK_OfflineVeriF::MSSQLVeritabaniAdi(const QString &backupPath, const QString &aliasAddition)
{
    return NkOfflineAlim::MSSQLVeritabaniAdi(backupPath, aliasAddition);
}

void nkOfflineVeriFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data, TNkStorage &ayarlar,
                                std::function<NkOfflineVeriBaglantilari()> links)
{
    // links is called at each opening, so every form gets newly made hooks. genel, data and
    // ayarlar are kept by reference and must outlive the registration.
    NkFormRegistry::Register(QString::fromLatin1(TK_OfflineVeriF::staticMetaObject.className()),
                             [&genel, &data, &ayarlar, links] { return new TK_OfflineVeriF(genel, data, ayarlar, links()); });
}
