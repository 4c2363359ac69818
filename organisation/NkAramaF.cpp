/*
 * Drives a search dialog from opening to the chosen key. A deriving form creates its named
 * controls and then calls kur, which must happen before the dialog is shown because showing and
 * closing use the pointers it finds. Filtering rebuilds and opens the query Q, the grid shows its
 * rows, and confirming copies the current row's BLKODU into AramaBLKODU. Buttons, shortcuts and
 * double-click lead to the same methods.
 */
#include "organisation/NkAramaF.h"
#include "organisation/NkAramaSonucu.h"

#include "controls/NKAlphaControl.h"
#include "controls/NkLangComboBox.h"
#include "controls/NkMainFormCaption.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "formkit/NkGenelUi.h"
#include "grid/NKRXDBGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

using namespace Qt::StringLiterals;

TNkAramaF::TNkAramaF(const QString &tablo, QWidget *parent)
    : TNkFormBaseF(parent), Q(new TNkAdQuery(this)), m_tablo(tablo)
{
    Q->setObjectName(u"Q"_s);
    // The company connection is taken from the data module, which must therefore exist before such
    // a dialog is created.
    Q->SetConnection(D_Genel()->Sirket_DB);
}

TNkAramaF::~TNkAramaF() = default;

TNkGridColumn TNkAramaF::kolon(const QString &alan, const QString &baslik, int genislik)
{
    TNkGridColumn column;
    column.FieldName = alan;
    column.TitleCaption = baslik;
    column.Width = genislik;
    return column;
}

void TNkAramaF::kisayol(const QKeySequence &key, const std::function<void()> &work)
{
    auto *action = new QAction(this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // The work is captured by copy, since the parameter may refer to a temporary that is gone when
    // the key is pressed.
    connect(action, &QAction::triggered, this, [work] { nkGuard(work); });
    addAction(action);
}

void TNkAramaF::kur(const Siralama &siralama, TNkGridColumns kolonlar)
{
    m_grid = findChild<TNKRXDBGrid *>(u"NKRXDBGrid1"_s);
    m_sira = findChild<TNkLangComboBox *>(u"ComboSIRA1"_s);
    m_ters = findChild<QCheckBox *>(u"CheckTERS1"_s);
    m_sayi = findChild<QLabel *>(u"LabelSAYI"_s);

    auto *source = new NkDataSource(this);
    source->SetDataSet(Q);
    m_grid->SetDataSource(source);
    m_grid->SetReadOnly(true);
    m_grid->SetColumns(std::move(kolonlar));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { nkGuard([this] { TamamExecute(); }); });

    QStringList sutunlar;
    // Texts and columns are added in step, so a position in the drop-down matches the same
    // position in the field list.
    for (const auto &[metin, sutun] : siralama) {
        m_sira->addItem(metin);
        sutunlar << sutun;
    }
    m_sira->SetFieldList(sutunlar);

    const std::function<void()> filtrele = [this] { FiltreleExecute(); };
    const std::function<void()> temizle = [this] { TemizleExecute(); };
    const std::function<void()> tamam = [this] { TamamExecute(); };
    const QList<QPair<QString, std::function<void()>>> dugmeler{
        {u"BtnFILTRELE"_s, filtrele}, {u"BtnTEMIZLE"_s, temizle}, {u"BtnTAMAM"_s, tamam}};
    for (const auto &[ad, work] : dugmeler)
        connect(findChild<TsBitBtnNK *>(ad), &TsBitBtnNK::OnClick, this, [work] { nkGuard(work); });
    connect(findChild<TsBitBtnNK *>(u"BtnVAZGEC"_s), &TsBitBtnNK::OnClick, this, &QDialog::reject);
    kisayol(Qt::Key_F2, filtrele);
    kisayol(Qt::Key_F3, temizle);
    // Qt reports the main Enter key and the one on the number pad as different keys, so both are
    // bound.
    kisayol(Qt::Key_Return, tamam);
    kisayol(Qt::Key_Enter, tamam);
    kisayol(Qt::Key_Down, [this] { satirDegistir(true); });
    kisayol(Qt::Key_Up, [this] { satirDegistir(false); });
}

void TNkAramaF::satirDegistir(bool sonraki)
{
    // The query stays closed until the first filtering, and the arrow keys can be pressed before
    // that.
    if (!Q->Active())
        return;
    if (sonraki)
        Q->Next();
    else
        Q->Prior();
}

void TNkAramaF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    setWindowTitle(nkMainFormCaption());
    NkGenelUi(*NkGenelCmp()).FFormSiralamaYukle(this, {m_sira}, {}, {m_ters});
    // Cleared before gosterildi runs, so a dialog shown again does not start with its previous
    // choice.
    AramaBLKODU = 0;
    nkGuard([this] { gosterildi(); });
}

// QDialog comes through here on both accept and reject, so the sort choice is saved even after a
// cancel.
void TNkAramaF::done(int result)
{
    NkGenelUi(*NkGenelCmp()).FFormSiralamaKaydet(this, {m_sira}, {}, {m_ters});
    TNkFormBaseF::done(result);
}

void TNkAramaF::FiltreleExecute()
{
    const NkGenelUi ui(*NkGenelCmp());
    Q->Close();
    // The fixed condition means the statement already has a WHERE clause before the form's filters
    // are applied. Filters come before sorting, as SQL wants ORDER BY after the conditions.
    Q->SetSQL(u"SELECT * FROM %1\nWHERE BLKODU > 0"_s.arg(m_tablo));
    QString metin;
    ui.FFormSQLKodAktar(Q, this, metin, {});
    ui.FFormSiralamaSQLAktar(this, Q, metin, {});
    Q->Open();
    m_sayi->setText(QString::number(Q->RecordCount()));
}

void TNkAramaF::TemizleExecute()
{
    NkGenelUi(*NkGenelCmp()).FFormTemizle(this, {});
}

// A list never filtered or empty leaves the choice at 0.
void TNkAramaF::TamamExecute()
{
    if (Q->Active() && !Q->IsEmpty())
        AramaBLKODU = Q->FieldByName(u"BLKODU"_s).AsLargeInt();
    // The dialog is accepted even without a row, so callers must check AramaBLKODU for 0 and not
    // rely on the result alone.
    accept();
}
