/*
 * Creates a working year for the current company by posting a record to the data module's Yil_Ds.
 * The year is first checked for its length, for an existing record and for an existing folder.
 * During the post the data module reaches this form through YilForm and reports each database,
 * which the form shows on its gauge.
 */
#include "organisation/K_CalismaYilU.h"
#include "ui_K_CalismaYilU.h"

#include "controls/NkDatabaseStep.h"
#include "controls/NkMainFormCaption.h"
#include "core/NkExceptionGuard.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/DatabaseLayout.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"

#include <QDir>
#include <QRegularExpressionValidator>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Fills the "%s" of a translated pattern.
QString yilMetni(const QString &kalip, const QString &yil)
{
    // Translated before the year goes in, so the lookup key stays the fixed pattern; a translation
    // has to keep the "%s".
    QString text = DilCevir(kalip);
    return text.replace(u"%s"_s, yil);
}

} // namespace

TK_CalismaYilF::TK_CalismaYilF(QWidget *parent) : TNkFormBaseF(parent), ui(std::make_unique<Ui::TK_CalismaYilF>())
{
    ui->setupUi(this);
    ui->NkFormHeader1->SetTitle(u"Çalışma Yılı Oluştur"_s);
    // Fewer than four digits are accepted while typing, and Enter still fires for them; the length
    // is checked in IQGrap1Click.
    ui->EditYIL->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), ui->EditYIL));
    auto olustur = [this] { nkGuard([this] { IQGrap1Click(); }); };
    connect(ui->EditYIL, &QLineEdit::returnPressed, this, olustur);
    connect(ui->IQGrap1, &TsBitBtnNK::OnClick, this, olustur);
}

TK_CalismaYilF::~TK_CalismaYilF() = default;

void TK_CalismaYilF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    setWindowTitle(nkMainFormCaption());
    ui->EditYIL->setFocus();
}

void TK_CalismaYilF::IQGrap1Click()
{
    TD_Genel *genel = D_Genel();
    const QString yil = ui->EditYIL->text();
    // folders and restores know four-digit years only
    NkGenelCmp()->MesajBilgiExitB(yil.size() != 4,
                                  DilCevir(u"Eksik/Geçersiz bilgi girişi : "_s) + DilCevir(u"Çalışma Yılı"_s),
                                  ui->EditYIL);
    // A null lookup means the year is not recorded. With the dataset closed this is false, and the
    // folder check below still applies.
    const bool kayitli = genel->Yil_Ds->Active()
        && !genel->Yil_Ds->Lookup(u"CALISMA_YILI"_s, {yil.toInt()}, u"CALISMA_YILI"_s).isNull();
    NkGenelCmp()->MesajBilgiExitB(
        kayitli, yilMetni(u"Aktif şirkete ait \"%s\" çalışma yılı daha önceden kaydedilmiş."_s, yil), ui->EditYIL);
    // Company code "001" and year 2024 give "001/2024" under the database directory.
    const QString klasor = nkCurrentLayout().VeritabaniDizini()
        + genel->Sirket_Ds->FieldByName(u"SIRKETKODU"_s).AsString() + u'/' + yil;
    // Catches a folder that exists without a year record.
    NkGenelCmp()->MesajBilgiExitB(QDir(klasor).exists(),
                                  yilMetni(u"\"%s\" çalışma yılı sistemde mevcut."_s, yil)
                                      + DilCevir(u"Lütfen kontrol ediniz."_s),
                                  ui->EditYIL);

    // Tag and YilForm are set before Append, so they are in place for whatever the data module
    // does during the insert and the post.
    genel->Yil_Ds->Tag = 1;
    genel->YilForm = this;
    // Clears the pointer on success and on failure, so the data module keeps no link to a form
    // that may be destroyed.
    const auto kayitSil = qScopeGuard([genel] { genel->YilForm = nullptr; });
    try {
        genel->Yil_Ds->Append();
        genel->Yil_Ds->FieldByName(u"CALISMA_YILI"_s).SetAsInteger(yil.toInt());
        genel->Yil_Ds->Post();
    } catch (...) {
        // The post can fail after the dataset has left insert mode; Cancel is only for a record
        // still pending.
        if (genel->Yil_Ds->State() == NkDataSetState::Insert)
            genel->Yil_Ds->Cancel();
        genel->Yil_Ds->Tag = 0;
        throw;
    }
    NkGenelCmp()->MesajBilgi(yilMetni(u"\"%s\" çalışma yılı oluşturuldu."_s, yil), 1);
    accept();
}

// Called back while IQGrap1Click is still inside Post.
void TK_CalismaYilF::VeritabaniYapiliyor(const QString &metin, const QString &veritabani, int yapilan, int adet)
{
    ui->NKProgress1->SetStatement(metin);
    ui->NKProgress1->SetMax(adet);
    nkShowDatabaseStep(*ui->NKProgress1, *ui->LabelGDB, veritabani, yapilan);
}

void TK_CalismaYilF::VeritabanlariYapildi()
{
    ui->NKProgress1->hide();
    ui->LabelGDB->hide();
}
