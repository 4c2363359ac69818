/*
 * Lists the gateway's clients and pads the list with unknown rows up to the count given by a
 * callback. A refresh restarts the gateway, lists at once and leaves the form busy until a
 * single-shot timer lists again. In warning mode, switched on by DevamPaneliGoster before the form
 * is shown, the user is warned about remaining rows and may still continue.
 */
#include "organisation/K_AktifKullanicilarU.h"
#include "ui_K_AktifKullanicilarU.h"

#include "controls/NkMainFormCaption.h"
#include "core/NkExceptionGuard.h"
#include "core/NkTranslation.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkGenelUi.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TTcpSrvClient.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <utility>

using namespace Qt::StringLiterals;

TK_AktifKullanicilarF::TK_AktifKullanicilarF(NkGatewayServer &sunucu, std::function<int()> bagliKullaniciSayisi,
                                             QWidget *parent)
    : TNkFormBaseF(parent), Timer1(new QTimer(this)), m_sunucu(sunucu),
      m_bagliKullaniciSayisi(std::move(bagliKullaniciSayisi)), ui(std::make_unique<Ui::TK_AktifKullanicilarF>())
{
    ui->setupUi(this);
    ui->NkFormHeader1->SetTitle(u"Aktif Kullanıcılar"_s);
    ui->PanelDEVAM->hide();
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(20000);
    // One shot for each start; pressing refresh again before it fires begins the 20 seconds anew.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { nkGuard([this] { timer1Timer(); }); });
    connect(ui->BtnYENILE, &TsBitBtnNK::OnClick, this, [this] { nkGuard([this] { YenileExecute(); }); });
    connect(ui->BtnKAPAT, &TsBitBtnNK::OnClick, this, &QDialog::reject);
    connect(ui->BtnDEVAM, &TsBitBtnNK::OnClick, this, [this] { nkGuard([this] { DevamEtClick(); }); });
    connect(ui->BtnIPTAL, &TsBitBtnNK::OnClick, this, &QDialog::reject);
}

TK_AktifKullanicilarF::~TK_AktifKullanicilarF() = default;

void TK_AktifKullanicilarF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    setWindowTitle(nkMainFormCaption());
    nkGuard([this] {
        Listele();
        // The exchange returns the old value, so the warning comes at the first show only, and
        // only if the warning mode was set before it.
        if (!std::exchange(m_aktiflesti, true) && m_devamModu)
            uyar();
    });
}

void TK_AktifKullanicilarF::Listele()
{
    // counted first: a count that stops the program leaves the list as it was
    const int bagli = m_bagliKullaniciSayisi();
    QTreeWidget *liste = ui->ListView1;
    liste->clear();
    const QLocale locale;
    int sira = 0;
    for (int i = 0; i < m_sunucu.ClientCount(); ++i) {
        const TTcpSrvClient *client = m_sunucu.Client(i);
        // A client without a valid connection time gets an empty cell.
        const QString zaman =
            client->ConnectTime.isValid() ? locale.toString(client->ConnectTime, QLocale::ShortFormat) : QString();
        new QTreeWidgetItem(liste, {QString::number(++sira), client->UserName, client->DisplayName, zaman,
                                    client->ProgramCode, client->ClientId});
    }
    // With 3 clients and a count of 5, rows 4 and 5 are added as unknown; a count of 3 or less
    // adds none.
    while (sira < bagli)
        new QTreeWidgetItem(liste, {QString::number(++sira), DilCevir(u"Bilinmeyen"_s),
                                    DilCevir(u"Bilinmeyen Kullanıcı"_s)});
    // every column as wide as its title and its widest text, "#" too
    for (int column = 0; column < liste->columnCount(); ++column)
        liste->resizeColumnToContents(column);
}

void TK_AktifKullanicilarF::YenileExecute()
{
    const NkGenelUi genelUi(*NkGenelCmp());
    genelUi.FFormFiltreBasla(this, nullptr, {});
    // busy until the timer's list, unless the restart or the count stops here
    auto mesgul = qScopeGuard([&] { genelUi.FFormFiltreBitir(this, nullptr); });
    // A failed restart may still have changed the connections, so the list is renewed before the
    // error goes on; the guard then ends the busy state.
    try {
        m_sunucu.Restart();
    } catch (...) {
        Listele();
        throw;
    }
    Listele();
    Timer1->start();
    // Dismissed only once the timer runs: from here timer1Timer has to end the busy state.
    mesgul.dismiss();
}

void TK_AktifKullanicilarF::timer1Timer()
{
    Timer1->stop();
    Listele();
    NkGenelUi(*NkGenelCmp()).FFormFiltreBitir(this, nullptr);
}

void TK_AktifKullanicilarF::DevamPaneliGoster()
{
    m_devamModu = true;
    ui->PanelDEVAM->show();
}

// Continues even with users still connected, once they were warned.
void TK_AktifKullanicilarF::DevamEtClick()
{
    // Listed again first, because uyar decides by the rows in the list and they may be out of
    // date.
    Listele();
    uyar();
    accept();
}

// Only when the list is not empty.
void TK_AktifKullanicilarF::uyar()
{
    // Unknown rows count as well, so a connection the gateway does not know also brings the
    // warning.
    if (ui->ListView1->topLevelItemCount() == 0)
        return;
    const QString metin = DilCevir(u"Dikkat : Sisteme bağlı olan kullanıcılar var.^MKullanıcı bağlantılarının "
                                   "kesildiğine emin olduktan^Msonra işleme devam ediniz."_s);
    NkGenelCmp()->MesajBilgi(metin, 1);
}
