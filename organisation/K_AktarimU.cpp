/*
 * Takes an SQL Server instance, a login and a directory from the user and runs an import with
 * them. The start button builds a source through KaynakOlustur, then hands it to
 * NkAktarimCalismasi with an environment whose gauge callbacks come back to this form. The run
 * keeps processing window events, so m_calisiyor and the disabled button hold off a second run
 * until a scope guard resets them.
 */
#include "organisation/K_AktarimU.h"
#include "ui_K_AktarimU.h"

#include "controls/NkMainFormCaption.h"
#include "core/NkExceptionGuard.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkAktarimOrtami.h"

#include <QApplication>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TK_AktarimF::TK_AktarimF(QWidget *parent) : TNkFormBaseF(parent), ui(std::make_unique<Ui::TK_AktarimF>())
{
    ui->setupUi(this);
    // Called once for each run, so a replacement set after construction takes effect at the next
    // click.
    KaynakOlustur = [](const NkZirveSunucusu &sunucu) { return std::make_unique<NkZirveKaynagi>(sunucu); };
    connect(ui->sButton1, &TsBitBtnNK::OnClick, this, [this] { nkGuard([this] { sButton1Click(); }); });
    FormCreate();
}

TK_AktarimF::~TK_AktarimF() = default;

void TK_AktarimF::FormCreate()
{
    QStringList sunucular;
    // this computer only: the import never asks the network
    NkGenelCmp()->FindSQLServers(sunucular, true);
    ui->ComboINSTANCE->addItems(sunucular);
    // Follows the found instances, so the box has an entry even when the search finds none.
    ui->ComboINSTANCE->addItem(TNkGenelCmp::GetMachine());
    // Nothing is preselected; the start button's check refuses an index below 0.
    ui->ComboINSTANCE->setCurrentIndex(-1);
}

void TK_AktarimF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    setWindowTitle(nkMainFormCaption());
}

void TK_AktarimF::gostergeAyarla(int gosterge, const QString &baslik, int konum, int azami)
{
    // Numbers other than 1 and 2 fall to the third gauge.
    QProgressBar *bar = gosterge == 1 ? ui->sGauge1 : gosterge == 2 ? ui->sGauge2 : ui->sGauge3;
    // The maximum goes first because QProgressBar ignores a value outside its range: going from 10
    // to 200 steps, position 50 would be lost.
    bar->setMaximum(std::max(azami, 0));
    bar->setValue(konum);
    bar->setFormat(baslik + u"  %p%"_s);
    bar->setVisible(true);
}

void TK_AktarimF::gostergeleriGizle()
{
    for (QProgressBar *bar : {ui->sGauge1, ui->sGauge2, ui->sGauge3})
        bar->setVisible(false);
}

void TK_AktarimF::sButton1Click()
{
    // the window keeps handling events during a run: a second start waits for the first
    if (m_calisiyor)
        return;
    // Comes before the busy flag, so a refusal has no state to restore.
    NkGenelCmp()->MesajBilgiExit(ui->ComboINSTANCE->currentIndex() < 0,
                                 DilCevir(u"Eksik/Geçersiz bilgi girişi : "_s) + u"Instance"_s, 1,
                                 ui->ComboINSTANCE);
    m_calisiyor = true;
    ui->sButton1->setEnabled(false);
    // Runs on an exception too; otherwise one failed import would block later ones.
    const auto bitti = qScopeGuard([this] {
        gostergeleriGizle();
        ui->sButton1->setEnabled(true);
        m_calisiyor = false;
    });
    const std::unique_ptr<NkAktarimKaynagi> kaynak =
        KaynakOlustur({ui->ComboINSTANCE->currentText(), ui->EditUSER->text(), ui->EditPAROLA->text()});
    NkAktarimOrtami ortam = nkAktarimOrtami(*NkGenelCmp(), *D_Genel());
    ortam.gosterge.Goster = [this](int gosterge, const QString &baslik, int konum, int azami) {
        gostergeAyarla(gosterge, baslik, konum, azami);
    };
    ortam.gosterge.OlaylariIsle = [] { QApplication::processEvents(); };
    NkAktarimCalismasi(std::move(ortam), *kaynak).Calistir(ui->JvDirectoryEdit1->text());
}
