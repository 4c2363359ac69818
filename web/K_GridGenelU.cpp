/*
 * Builds and runs the modal dialog that sets which columns of a grid show, in which order and how
 * wide. GridAyarla comes after the constructor and before the buttons are of use: it ties the
 * dialog to a grid and copies each column into m_rows, whose order is the order on screen. Clicks
 * and edits change only m_rows and the dialog's controls; the grid hears of them when "Tamam"
 * turns the rows into layout lines. m_chosen is the position of the selected row, -1 for none.
 * Each dialog also enters itself in a registry shared by the sessions, through which the dialogs
 * of one session can be found and freed.
 */
#include "web/K_GridGenelU.h"

#include "core/genel/NkPelmarGenelCmp.h"
#include "web/NkIWButton.h"
#include "web/NkIWCurrencyEdit.h"
#include "web/NkIWJQGrid.h"
#include "web/NkWebPage.h"
#include "web/NkWebSession.h"
#include "web/OIIWServisler.h"

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A control whose look is an inline style of its own.
class StyledControl : public NkWebControl
{
public:
    StyledControl(NkWebPage &page, Kind kind, const QString &name, QString style)
        : NkWebControl(page, kind, name), m_style(std::move(style))
    {
    }

protected:
    QString StyleExtra() const override { return m_style; }

private:
    QString m_style;
};

const QString kUnselectable = u"-webkit-touch-callout: none; -webkit-user-select: none; -khtml-user-select: none; -moz-user-select: none; -ms-user-select: none; user-select: none;"_s;
const QString kPointer = u"cursor: pointer;"_s;

} // namespace

QList<TThreadStringList::Line> &TThreadStringList::LockList()
{
    // The lock stays held after the return, and the reference may be used only until UnlockList.
    // QMutex is not recursive by default, so a thread that calls this twice without unlocking
    // waits for itself.
    m_lock.lock();
    return m_lines;
}

void TThreadStringList::UnlockList()
{
    m_lock.unlock();
}

TThreadStringList &TK_GridGenelF::Registry()
{
    // Made once, also when the first grids of several sessions come at the same time; never freed.
    static TThreadStringList *registry = new TThreadStringList;
    return *registry;
}

void TK_GridGenelF::RegisterGridDialog(const QString &sessionId, TK_GridGenelF *dialog)
{
    QList<TThreadStringList::Line> &lines = Registry().LockList();
    lines.append({sessionId, dialog});
    Registry().UnlockList();
}

void TK_GridGenelF::UnregisterGridDialogs(const QString &sessionId, bool free)
{
    QList<TThreadStringList::Line> &lines = Registry().LockList();
    // Backwards, because removeAt shifts only the lines after i, and those have been looked at
    // already.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].SessionId != sessionId)
            continue;
        TK_GridGenelF *dialog = lines[i].Dialog;
        lines.removeAt(i);
        if (free) {
            // Cleared before the control is removed: the destructor would otherwise call this
            // method again and block on the lock still held here.
            dialog->m_registered = false;
            dialog->Page().RemoveControl(dialog);
        }
    }
    Registry().UnlockList();
}

TK_GridGenelF::TK_GridGenelF(NkWebPage &page, const QString &name) : TNkIWRegion(page, name)
{
    SetBounds(24, 16, 292, 372);
    ListeBolgesi = page.Add<StyledControl>(this, NkWebControl::Kind::Region, name + u"_LISTE"_s,
                                           u";border: solid 1px; border-color: #D3D3D3 !important; border-radius: 5px;; overflow:auto;"_s);
    ListeBolgesi->SetBounds(4, 3, 189, 292);
    KGGIWLabel1 = page.Add<StyledControl>(this, NkWebControl::Kind::Label, u"KGGIWLabel1"_s, u"font-weight: bold; font-size: 14pt;"_s);
    KGGIWLabel1->SetBounds(6, 302, 83, 23);
    KGGIWLabel1->SetText(u"Genişlik"_s);
    GenislikEdit = page.Add<TNkIWCurrencyEdit>(this, u"KGGIWEditGenislik"_s);
    GenislikEdit->SetBounds(95, 299, 98, 30);
    GenislikEdit->SetCss(u"form-control"_s);
    GenislikEdit->DisplayFormat = u"0"_s;
    KGGIWButtonTSec = button(this, u"KGGIWButtonTSec"_s, u"Tümünü Seç"_s, u"btn btn-default"_s, 4, 335, 139, 33);
    KGGIWButton2 = button(this, u"KGGIWButton2"_s, u"Tümünü Kaldır"_s, u"btn btn-default"_s, 147, 335, 139, 33);
    KGGIWRegion1 = page.Add<StyledControl>(this, NkWebControl::Kind::Region, u"KGGIWRegion1"_s,
                                           u";border: solid 1px; border-color: #D3D3D3 !important; border-radius: 5px;"_s);
    KGGIWRegion1->SetBounds(197, 3, 89, 326);
    KGGIWButton1 = button(KGGIWRegion1, u"KGGIWButton1"_s, u"Tamam"_s, u"btn btn-default"_s, 5, 5, 81, 56);
    KGGIWButton3 = button(KGGIWRegion1, u"KGGIWButton3"_s, u"Vazgeç"_s, u"btn btn-danger"_s, 5, 70, 81, 56);
    KGGIWButtonYukari = button(KGGIWRegion1, u"KGGIWButtonYukari"_s, u"Yukarı"_s, u"btn btn-default"_s, 5, 135, 81, 56);
    KGGIWButtonAsagi = button(KGGIWRegion1, u"KGGIWButtonAsagi"_s, u"Aşağı"_s, u"btn btn-default"_s, 5, 200, 81, 56);
    KGGIWButton4 = button(KGGIWRegion1, u"KGGIWButton4"_s, u"Varsayılan"_s, u"btn btn-primary"_s, 5, 266, 81, 56);

    KGGIWButtonTSec->OnClick = [this](const auto &) { KGGIWButtonTSecAsyncClick(true); };
    KGGIWButton2->OnClick = [this](const auto &) { KGGIWButtonTSecAsyncClick(false); };
    // These three submit the page; the other buttons are handled as async events, with the dialog
    // left open for more changes.
    KGGIWButton1->SubmitOnClick = KGGIWButton3->SubmitOnClick = KGGIWButton4->SubmitOnClick = true;
    KGGIWButton1->OnClick = [this](const auto &) { KGGIWButton1Click(); };
    KGGIWButton3->OnClick = [this](const auto &) { KGGIWButton3Click(); };
    KGGIWButton4->OnClick = [this](const auto &) { KGGIWButton4Click(); };
    KGGIWButtonYukari->OnClick = [this](const auto &) { KGGIWButtonYukariAsyncClick(); };
    KGGIWButtonAsagi->OnClick = [this](const auto &) { KGGIWButtonAsagiAsyncClick(); };
    // The script queued in GridAyarla calls this by the same name, so the two must change
    // together.
    page.RegisterCallback(HTMLName() + u".GenislikDegisti"_s, [this](const auto &) { GenislikDegisti(); });

    // IWAppFormCreate
    m_registered = true;
    m_sessionId = QString::fromLatin1(page.Session().Id());
    RegisterGridDialog(m_sessionId, this);
}

TK_GridGenelF::~TK_GridGenelF()
{
    // IWAppFormDestroy: a dialog the registry freed is out of it already.
    if (m_registered)
        UnregisterGridDialogs(m_sessionId, false);
}

TNkIWButton *TK_GridGenelF::button(NkWebControl *parent, const QString &name, const QString &caption, const QString &css, int left,
                                   int top, int width, int height)
{
    auto *made = Page().Add<TNkIWButton>(parent, name);
    made->SetText(caption);
    made->SetCss(css);
    made->SetBounds(left, top, width, height);
    return made;
}

void TK_GridGenelF::GridAyarla(TNkIWJQGrid &grid)
{
    // Only the address is kept, so the grid must live as long as the dialog uses it. The rows are
    // appended below without clearing the old ones, so this is meant to run once for a dialog.
    m_grid = &grid;
    Border = false;
    SetLeft(-5000);
    SetVisible(true);
    for (int i = 0; i < grid.Columns.Count(); ++i) {
        TNkColumn *column = grid.Columns.Items(i);
        const QString n = QString::number(i + 1);
        auto *check = Page().Add<StyledControl>(ListeBolgesi, NkWebControl::Kind::CheckBox, HTMLName() + u"_FKGGIWCheckBox"_s + n, kPointer);
        check->SetChecked(column->Visible);
        check->SetBounds(5, -1, 10, -1);
        auto *label = Page().Add<StyledControl>(ListeBolgesi, NkWebControl::Kind::Label, HTMLName() + u"_FKGGIWLabel"_s + n,
                                                kPointer + kUnselectable);
        label->SetText(column->Title.Text);
        label->SetBounds(23, -1, 145, 17);
        // The label is captured, not the row number: moving a row changes its number, while its
        // label stays with it.
        label->OnClick = [this, label](const auto &) { SatirSec(label); };
        // The width is a copy, so it can be edited and then cancelled without touching the column.
        m_rows.push_back(TCheckBoxItems{column, check, column->Width, label, i});
    }
    KonumlariAyarla();
    Page().AddScript(u"$(\"#%1\").on(\"change\", function(){executeAjaxEvent(\"\", null,\"%2.GenislikDegisti\",false, null, true);});"_s.arg(
        GenislikEdit->HTMLName(), HTMLName()));
    Page().AddScript(u"ShowModalRegion({title : "_s + TekTirnakli(u"Tablo Özelleştirme"_s) + u",htmlname:"_s + TekTirnakli(HTMLName()) +
                     u",focuselement:null,closable:true});"_s);
}

void TK_GridGenelF::KonumlariAyarla()
{
    // Rows stand 20 pixels apart with the label 3 pixels below the top of its box: row 2 gets the
    // tops 45 and 48. Has to run after each change of order, since the controls keep their old
    // places until then.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        TCheckBoxItems &row = m_rows[i];
        row.CheckBox->SetTop(5 + 20 * int(i));
        row.Label->SetTop(8 + 20 * int(i));
        row.Tag = int(i);
    }
}

void TK_GridGenelF::SatirSec(NkWebControl *label)
{
    int clicked = -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Label == label)
            clicked = int(i);
    if (clicked < 0)
        return;
    // The first click on a row only selects it; another click on the same row also turns its check
    // box over.
    if (m_chosen >= 0) {
        m_rows[size_t(m_chosen)].Label->SetCss(QString());
        if (m_chosen == clicked) {
            NkWebControl *check = m_rows[size_t(m_chosen)].CheckBox;
            check->SetChecked(!check->Checked());
        }
    }
    m_chosen = clicked;
    // Red ground, white bold text: the class the page's style sheet gives the chosen row.
    label->SetCss(u"nkgrid-secili"_s);
    Page().SetControlStyleRules(HTMLName(), {u".nkgrid-secili {background-color: #FF0000; color: #FFFFFF; font-weight: bold;}"_s});
    // The edit now shows the chosen row's width, and a later change in it is booked to that row by
    // GenislikDegisti.
    GenislikEdit->SetValue(m_rows[size_t(m_chosen)].Width);
}

void TK_GridGenelF::GenislikDegisti()
{
    if (m_chosen < 0)
        return;
    m_rows[size_t(m_chosen)].Width = int(std::lround(GenislikEdit->Value()));
}

void TK_GridGenelF::KGGIWButtonTSecAsyncClick(bool all)
{
    for (TCheckBoxItems &row : m_rows)
        row.CheckBox->SetChecked(all);
}

void TK_GridGenelF::tasi(int to)
{
    // The first row moved up gives to = -1, and the last of 5 rows moved down gives to = 5; both
    // change nothing. With no row chosen, down asks for row 0, which the test of m_chosen stops.
    if (m_chosen < 0 || to < 0 || to >= int(m_rows.size()))
        return;
    // Whole records change places, so column, width, check box and label stay together, and the
    // selection follows the moved row.
    std::swap(m_rows[size_t(m_chosen)], m_rows[size_t(to)]);
    m_chosen = to;
    KonumlariAyarla();
}

void TK_GridGenelF::KGGIWButtonYukariAsyncClick()
{
    tasi(m_chosen - 1);
}

void TK_GridGenelF::KGGIWButtonAsagiAsyncClick()
{
    tasi(m_chosen + 1);
}

void TK_GridGenelF::kapat()
{
    // Only hides the dialog and puts it back off screen; it is neither freed nor taken out of the
    // registry here.
    SetVisible(false);
    SetLeft(-5000);
}

void TK_GridGenelF::KGGIWButton1Click()
{
    if (!m_grid)
        return;
    QStringList lines;
    for (const TCheckBoxItems &row : m_rows) {
        // The order of the lines carries the order of the columns. A checked column ADI widened
        // from 100 to 140 gives "ADI=1" and "ADI_Width=140"; with its width unchanged it gives
        // "ADI=1" alone.
        lines << row.Column->DataField() + (row.CheckBox->Checked() ? u"=1"_s : u"=0"_s);
        if (row.Width != row.Column->Width)
            lines << row.Column->DataField() + u"_Width="_s + QString::number(row.Width);
    }
    m_grid->YerlesimYaz(lines);
    kapat();
}

void TK_GridGenelF::KGGIWButton3Click()
{
    kapat();
}

void TK_GridGenelF::KGGIWButton4Click()
{
    // The edited rows are not read here; the reset is left to the grid, and a dialog without a
    // grid just closes.
    if (m_grid)
        m_grid->YerlesimSil();
    kapat();
}
