/*
 * Runs one version check inside a dialog. The first show calls FormShow, which loads the stored
 * settings and raises the wait panel, and then starts a short timer; Timer1Timer fetches the page,
 * reads its name=value lines and shows one of two result panels. A silent check runs these two
 * steps before the dialog is shown, and m_hazir keeps showEvent from repeating them. Accept,
 * reject and a failed request all end in done, which stores the settings before the dialog closes.
 */
#include "shell/SurumKontrolU7.h"
#include "ui_SurumKontrolU7.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/NkTranslator.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextFile.h"
#include "shell/NKSurumKontrol.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

TSurumKontrolF::TSurumKontrolF(TNKSurumKontrol &kontrol, QWidget *parent)
    : QDialog(parent), Timer1(new QTimer(this)), m_kontrol(kontrol), ui(std::make_unique<Ui::TSurumKontrolF>())
{
    ui->setupUi(this);
    Timer1->setObjectName(u"Timer1"_s);
    // The short delay lets the wait panel be painted before the request starts.
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TSurumKontrolF::Timer1Timer);
    if (!kontrol.Caption.isEmpty())
        setWindowTitle(kontrol.Caption);
    ui->Image1->setPixmap(kontrol.Picture);
    ui->Image1->setVisible(!kontrol.Picture.isNull());
    addAction(ui->Kapat);
    connect(ui->Kapat, &QAction::triggered, this, &QDialog::reject);
    connect(ui->BtnKapat, &TsBitBtnNK::OnClick, this, &QDialog::reject);
    connect(ui->BtnTamam, &TsBitBtnNK::OnClick, this, &QDialog::accept);
    connect(ui->BtnGuncelle, &TsBitBtnNK::OnClick, this, &TSurumKontrolF::BtnGuncelleClick);
    connect(ui->TrackBar1, &QSlider::valueChanged, this,
            [this](int value) { ui->LabelAralik->setText(QString::number(value)); });
}

// Defined here because unique_ptr needs the complete Ui type, which the header only declares.
TSurumKontrolF::~TSurumKontrolF() = default;

void TSurumKontrolF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_hazir)
        return; // a silent check prepared and asked already
    FormShow();
    Timer1->start();
}

void TSurumKontrolF::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ui->PanelBekle->setGeometry(rect());
}

void TSurumKontrolF::FormShow()
{
    m_hazir = true;
    QStringList lines;
    if (nkReadTextLines(m_kontrol.AyarDosyasi(), lines)) {
        ui->CheckOto->setChecked(nkSatirDegeri(lines, u"OTOKONTROL"_s) == u"True");
        bool ok = false;
        const int interval = nkSatirDegeri(lines, u"ARALIK"_s).toInt(&ok);
        // A missing or unreadable number counts as 7. The slider then keeps the value within its
        // own range.
        ui->TrackBar1->setValue(ok ? interval : 7);
    }
    // Set by hand as well, since valueChanged is not emitted when the slider already stood at that
    // value.
    ui->LabelAralik->setText(QString::number(ui->TrackBar1->value()));
    ui->PanelGuncelle->hide();
    ui->PanelTamam->hide();
    if (auto *translator = m_kontrol.GenelCmp ? qobject_cast<NkTranslator *>(m_kontrol.GenelCmp->FileSearch.data()) : nullptr)
        translator->DilDosyasiYukle(this, false);
    ui->PanelBekle->setGeometry(rect());
    ui->PanelBekle->show();
    ui->PanelBekle->raise();
}

QByteArray TSurumKontrolF::sayfaOku(const QString &address)
{
    const QUrl url(address);
    // An address without a web scheme ends here, before any request is made.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        throw NkError(u"Sürüm kontrol sayfası tanımlı değil: "_s + address);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(IstekSuresiMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waits for the reply while timers and painting go on; with user input held back, no click can
    // close the dialog in the middle. A stalled transfer finishes with an error and so ends the
    // loop too.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Deletion waits for an event loop to run, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        throw NkError(reply->errorString());
    return reply->readAll();
}

void TSurumKontrolF::Timer1Timer()
{
    GuncellemeGerekli = false;
    // Drops the leading letter: "s7.03.69" becomes "7.03.69".
    m_calisanSurum = m_kontrol.ProgVers.mid(1);
    Timer1->stop();
    QStringList lines;
    try {
        QString body = QString::fromUtf8(sayfaOku(m_kontrol.WebServicePage + u"?prg="_s + m_kontrol.ProgKod));
        // HTML breaks become line ends, so that each name=value pair stands on a line of its own
        // for nkSatirDegeri.
        body.replace(u"<br>"_s, u"\n"_s, Qt::CaseInsensitive);
        lines = nkSplitLines(body);
    } catch (const NkError &error) {
        HataLogYaz(u"Sürüm kontrolü yapılamadı: "_s + error.message());
        // A dialog not on screen fails without a message and only logs. GuncellemeGerekli was
        // cleared at the start, so the failure reads as no update.
        if (isVisible() && m_kontrol.GenelCmp)
            m_kontrol.GenelCmp->MesajBilgi(
                m_kontrol.GenelCmp->_(u"İstek zaman aşımına uğradı.^MLütfen internet bağlantınızı kontrol ediniz."_s), 1);
        done(QDialog::Rejected);
        return;
    }
    const QString enYeni = nkSatirDegeri(lines, u"SURUM"_s).trimmed();
    const QString indirme = nkSatirDegeri(lines, u"DOWNLOADLINK"_s).trimmed();
    m_indirmeAdresi = indirme.isEmpty() ? m_kontrol.DwnlAdres : indirme;
    ui->LabelAdi->setText(m_kontrol.ProgName);
    ui->LabelKodu->setText(m_kontrol.ProgKod);
    ui->LabelSurum->setText(enYeni);
    ui->LabelKullanilan->setText(m_calisanSurum);
    GuncellemeGerekli = nkGuncellemeGerekli(m_calisanSurum, enYeni);
    ui->LabelDurum->setText(DilCevir(GuncellemeGerekli ? u"Güncelleme Yapılmalı."_s
                                                       : u"Şu anda programın son sürümünü kullanmaktasınız."_s));
    ui->PanelGuncelle->setVisible(GuncellemeGerekli);
    ui->PanelTamam->setVisible(!GuncellemeGerekli);
    ui->PanelBekle->hide();
}

void TSurumKontrolF::BtnGuncelleClick()
{
    // only a web address is handed to the desktop: nothing from the page runs
    const QUrl download(m_indirmeAdresi);
    if (download.isValid() && (download.scheme() == u"http" || download.scheme() == u"https")) {
        // AdresAc must be set by now, since calling an empty std::function throws.
        m_kontrol.AdresAc(download.toString());
    } else {
        QUrl news(m_kontrol.HaberSunucusu + QString::fromLatin1(TNKSurumKontrol::NewsPagePath));
        news.setQuery(u"id=&surum="_s + QString::fromLatin1(QUrl::toPercentEncoding(m_calisanSurum.mid(2))));
        // Without a web address here either, nothing is opened, yet the dialog still closes as
        // accepted.
        if (news.isValid() && (news.scheme() == u"http" || news.scheme() == u"https"))
            m_kontrol.AdresAc(news.toString());
    }
    done(QDialog::Accepted);
}

void TSurumKontrolF::done(int result)
{
    ayarlariKaydet();
    QDialog::done(result);
}

void TSurumKontrolF::ayarlariKaydet()
{
    const QString file = m_kontrol.AyarDosyasi();
    QStringList lines;
    // The file is read again first, so that lines other than the two settings are kept; a missing
    // file starts from an empty list.
    nkReadTextLines(file, lines);
    nkSatirDegeriYaz(lines, u"OTOKONTROL"_s, ui->CheckOto->isChecked() ? u"True"_s : u"False"_s);
    nkSatirDegeriYaz(lines, u"ARALIK"_s, QString::number(ui->TrackBar1->value()));
    nkWriteTextLines(file, lines);
}
