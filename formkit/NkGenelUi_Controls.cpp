/*
 * Small helpers for forms: finding grid columns by field name, switching controls and actions on
 * or off, filling combo boxes from a query and building number formats. They mostly stand alone.
 * ComboVeriAktar opens a query and leaves the filling to ComboVeriAktarBase, which also works on a
 * dataset the caller supplies; ActionListEnabled also serves the busy notice.
 */
#include "formkit/NkGenelUi.h"

#include "controls/sSkinManagerNK.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormWalk.h"
#include "grid/K_NkRXDBGridTamEkranU.h"
#include "grid/NKRXDBGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

const TNkGridColumn *NkGenelUi::GriddeAlanBulCol(const TNKRXDBGrid *grid, const QString &fieldName)
{
    // The result points into the grid's column list, so use it before the columns change; null
    // means no column has the field.
    for (const TNkGridColumn &column : grid->Columns())
        if (column.FieldName == fieldName)
            return &column;
    return nullptr;
}

// The index counts hidden columns too: with a hidden A before a visible B, B gives 1 whether or
// not visibleOnly is set, while A gives -1 when it is.
int NkGenelUi::GriddeAlanBulIndex(const TNKRXDBGrid *grid, const QString &fieldName, bool visibleOnly)
{
    const TNkGridColumns &columns = grid->Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].FieldName == fieldName && (!visibleOnly || columns[i].Visible))
            return int(i);
    return -1;
}

void NkGenelUi::GridTamEkran(TNKRXDBGrid *grid) const
{
    TK_NkRXDBGridTamEkranF::GridTamEkran(grid, &m_genel);
}

void NkGenelUi::FormBoyutlandir(QWidget *form)
{
    form->move(0, 0);
}

void NkGenelUi::PageControlHideAllTabs(QTabWidget *pages, QWidget *page)
{
    pages->tabBar()->hide();
    pages->setCurrentWidget(page);
}

void NkGenelUi::ControlsEnabled(QGroupBox *box, bool enabled)
{
    const bool skinned = TsSkinManagerNK::ActiveManager() != nullptr;
    const QPalette system = QApplication::palette();
    for (QWidget *control : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        control->setEnabled(enabled);
        if (skinned || qobject_cast<QAbstractButton *>(control))
            continue;
        QPalette palette = control->palette();
        // A disabled control takes the system's button colour as its input background; enabling
        // puts the system Base colour back, not a colour set earlier on the control.
        palette.setColor(QPalette::Base, system.color(enabled ? QPalette::Base : QPalette::Button));
        control->setPalette(palette);
    }
}

void NkGenelUi::PanelBackground(const QList<QWidget *> &panels)
{
    for (QWidget *panel : panels)
        panel->update();
}

void NkGenelUi::SendDropdownMsg(QToolButton *button)
{
    if (button->isVisible() && button->isEnabled())
        button->showMenu();
}

void NkGenelUi::ActionListEnabled(QActionGroup *list, bool enabled)
{
    if (!list)
        return;
    for (QAction *action : list->actions())
        if (action->isVisible())
            action->setEnabled(enabled);
}

QObject *NkGenelUi::FindComponent(QObject *root, const QString &name)
{
    return nkFindComponent(root, name);
}

QString NkGenelUi::GetOrigin(const QString &text)
{
    return QString(text).remove(u'"');
}

void NkGenelUi::ComboVeriAktar(TNkAdConnection *connection, const QString &sql, QStringList *values,
                               bool blankFirst, const QList<QComboBox *> &combos) const
{
    const std::unique_ptr<TNkAdQuery> query = m_genel.QueryCreate(connection, sql, false);
    ComboVeriAktarBase(*query, combos, values, blankFirst);
}

// Closes the dataset at the end, so a caller must reopen it to read on. The first field becomes
// the item text; the second, if there is one, goes to values.
void NkGenelUi::ComboVeriAktarBase(NkDataSet &dataSet, const QList<QComboBox *> &combos, QStringList *values,
                                   bool blankFirst)
{
    for (QComboBox *combo : combos) {
        combo->clear();
        if (values)
            values->clear();
        // The blank goes into both lists, so with one combo and a second field an item's index
        // also finds its value.
        if (blankFirst) {
            combo->addItem(u" "_s);
            if (values)
                values->append(u" "_s);
        }
    }
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        for (QComboBox *combo : combos) {
            combo->addItem(dataSet.Fields(0)->AsString());
            if (values && dataSet.FieldCount() > 1)
                values->append(dataSet.Fields(1)->AsString());
        }
    dataSet.Close();
}

int NkGenelUi::HassasiyetBul(int decimals, QString &displayFormat, QString &editFormat)
{
    const int count = qBound(0, decimals, 10);
    const QString zeros(count, u'0');
    displayFormat = u",0."_s + zeros + u";-,0."_s + zeros;
    editFormat = u"0."_s + zeros + u";-0."_s + zeros;
    return count;
}
