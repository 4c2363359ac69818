/*
 * Keeps a check list, the text shown in the edit and the SQL-ready code text in step. Captions and
 * codes are parallel lists paired by index. Ticks set by the user or by the program end in
 * recalculate, which rebuilds both texts from the list and starts or stops the scrolling timer.
 * m_valuesText is also the memory of the selection: AssignItems refills the list and ticks it
 * again from that text. m_applying marks changes made by the program, so that they do not pass for
 * the user's.
 */
#include "controls/NkLangEditBase.h"

#include "controls/NkCheckListBox.h"
#include "controls/NkComponentInfo.h"
#include "controls/NkPopupFormU.h"
#include "core/db/NkDataSet.h"
#include "core/sql/NkSqlLiterals.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TNkLangEditBase::TNkLangEditBase(QWidget *parent)
    : TNkBtnEdit(parent), m_popup(new TNkPopupForm(this)), m_list(new TNkCheckListBox(m_popup)),
      m_timer(new QTimer(this))
{
    SetDirectInput(false);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // Setting ticks from code also signals itemChanged; without the flag, each row would run
    // recalculate and the check hooks halfway through an update.
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        if (!m_applying)
            recalculate(true);
    });
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TNkLangEditBase::animate);
    connect(this, &TNkBtnEdit::ButtonClick, this, &TNkLangEditBase::ShowPopup);
}

TNkLangEditBase::~TNkLangEditBase()
{
    m_timer->stop();
}

QString TNkLangEditBase::GetTanim() const
{
    return nkComponentTanim("TNkLangEditBase");
}

void TNkLangEditBase::SetNK_Items(const QStringList &items)
{
    m_popup->hide();
    m_items = items;
    AssignItems();
}

void TNkLangEditBase::SetNK_Values(const QStringList &values)
{
    m_values = values;
    // The stored texts are emptied before AssignItems, which would otherwise restore the old
    // selection against the new codes.
    m_itemsText.clear();
    m_valuesText.clear();
    setText(QString());
    m_list->ClearChecks();
    AssignItems();
}

void TNkLangEditBase::AssignItems()
{
    m_list->setFont(font());
    {
        // A recalculation during the refill would overwrite m_valuesText, which is still needed
        // below to restore the ticks.
        m_applying = true;
        const auto applied = qScopeGuard([this] { m_applying = false; });
        m_list->SetItems(m_items);
    }
    NK_SetCheckedValue(m_valuesText);
}

QString TNkLangEditBase::CodeLiteral(const QString &code) const
{
    return NK_FieldType == ftInteger ? code : nkSqlQuoted(code);
}

QStringList TNkLangEditBase::CheckedCodes() const
{
    QStringList codes;
    // Stops at the shorter list, so a ticked item without a code is left out.
    for (int i = 0; i < m_list->count() && i < m_values.size(); ++i)
        if (m_list->Checked(i))
            codes << m_values.at(i);
    return codes;
}

QStringList TNkLangEditBase::AllCodes() const
{
    QStringList codes;
    for (int i = 0; i < m_items.size() && i < m_values.size(); ++i)
        if (!m_items.at(i).trimmed().isEmpty())
            codes << m_values.at(i);
    return codes;
}

void TNkLangEditBase::NK_SetCheckedValue(const QString &text)
{
    // The split comes before the "|" replacement, so "A,B|C" names two codes: "A" and "B,C".
    QStringList entries = text.split(u',');
    for (QString &entry : entries)
        entry.replace(u'|', u',');
    // Fills a list that has not been built yet. AssignItems calls this method again, but with rows
    // present the nested call skips this branch.
    if (m_list->count() == 0 && !m_items.isEmpty())
        AssignItems();
    {
        m_applying = true;
        const auto applied = qScopeGuard([this] { m_applying = false; });
        for (int i = 0; i < m_list->count(); ++i) {
            bool tick = false;
            if (i < m_values.size()) {
                const QString &code = m_values.at(i);
                // Codes match whatever their case. For FtString the quoted form matches too, so
                // the text from NK_GetCheckedValue can be passed back in.
                for (const QString &entry : std::as_const(entries))
                    tick = tick || code.compare(entry, Qt::CaseInsensitive) == 0
                        || (NK_FieldType == FtString && nkSqlQuoted(code).compare(entry, Qt::CaseInsensitive) == 0);
            }
            m_list->SetChecked(i, tick);
        }
    }
    recalculate(false);
}

void TNkLangEditBase::NK_CheckClearSelection()
{
    {
        m_applying = true;
        const auto applied = qScopeGuard([this] { m_applying = false; });
        m_list->ClearChecks();
    }
    // Runs after the ticks are gone, so that a subclass can set a default selection, which the
    // recalculation then picks up.
    DoAfterClear();
    recalculate(false);
}

void TNkLangEditBase::NK_ItemsYukle(NkDataSet &dataSet, const QString &itemsField, const QString &valuesField)
{
    // m_valuesText is left alone, so AssignItems ticks again those codes that the new rows still
    // contain. The data set is left at its end.
    m_items.clear();
    m_values.clear();
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        m_items << dataSet.FieldByName(itemsField).AsString();
        m_values << dataSet.FieldByName(valuesField).AsString();
    }
    AssignItems();
}

QString TNkLangEditBase::GetValueText(const QString &code) const
{
    for (int i = 0; i < m_values.size() && i < m_items.size(); ++i)
        if (m_values.at(i).compare(code, Qt::CaseInsensitive) == 0)
            return m_items.at(i);
    return {};
}

int TNkLangEditBase::freeWidth() const
{
    return contentsRect().width() - ButtonWidth() - 10;
}

void TNkLangEditBase::showText(const QString &text)
{
    setText(text);
    // from its start: the edit would otherwise scroll to the end, where the cursor goes
    setCursorPosition(0);
}

void TNkLangEditBase::recalculate(bool fromCheckList)
{
    // The two hooks surround the update only when the user changed a tick; program changes skip
    // them.
    if (fromCheckList)
        DoBeforeCheck();
    QStringList captions;
    QStringList codes;
    for (int i = 0; i < m_list->count(); ++i) {
        if (!m_list->Checked(i))
            continue;
        captions << m_list->item(i)->text();
        if (i < m_values.size())
            codes << CodeLiteral(m_values.at(i));
    }
    m_itemsText = captions.join(u',');
    m_valuesText = codes.join(u',');
    showText(m_itemsText);
    // A new text starts scrolling from its first character; positions here count from 1.
    m_position = 1;
    if (fontMetrics().horizontalAdvance(m_itemsText) > freeWidth())
        m_timer->start();
    else
        m_timer->stop();
    if (fromCheckList)
        DoAfterCheck();
    if (m_popup->isVisible())
        Q_EMIT OnNK_ValuesChange();
}

void TNkLangEditBase::ShowPopup()
{
    if (isReadOnly())
        return;
    const QPoint position = mapToGlobal(QPoint(-2, height() - 2));
    // Rebuilds the rows and their ticks from the stored selection before they are shown.
    AssignItems();
    m_list->setCurrentRow(0);
    const QFontMetrics metrics(m_list->font());
    int popupWidth = m_popup->width();
    // Example: an edit 150 wide with a longest caption of 200 gives 230, which NK_PopupMaxWidth =
    // 180 cuts to 180. A maximum of 0 sets no limit.
    if (NK_AutoWidth) {
        popupWidth = width();
        for (const QString &caption : std::as_const(m_items))
            popupWidth = std::max(popupWidth, metrics.horizontalAdvance(caption) + 30);
        if (NK_PopupMaxWidth > 0)
            popupWidth = std::min(popupWidth, NK_PopupMaxWidth);
    }
    int popupHeight = m_popup->height();
    if (NK_AutoHeight) {
        popupHeight = int(m_items.size()) * metrics.height() + 10;
        if (NK_PopupMaxHeight > 0)
            popupHeight = std::min(popupHeight, NK_PopupMaxHeight);
        const QScreen *screen = QGuiApplication::screenAt(position);
        const QRect workArea = screen ? screen->availableGeometry() : QRect();
        if (screen && position.y() + popupHeight > workArea.bottom())
            popupHeight = workArea.height() - position.y() - height();
    }
    m_popup->setGeometry(position.x(), position.y(), popupWidth, popupHeight);
    m_popup->show();
    m_list->setFocus();
}

void TNkLangEditBase::animate()
{
    // Example with 20 equal characters and room for 8: going forward, one character leaves on the
    // left per tick until the last 8 show. The text then rests while m_position runs on past the
    // end, and the direction turns.
    const int free = freeWidth();
    const QFontMetrics metrics = fontMetrics();
    // While the user is in the edit, the full text stays put and the scrolling is reset to its
    // start.
    if (!m_popup->isVisible() && hasFocus()) {
        showText(m_itemsText);
        m_position = 1;
        m_forward = true;
        return;
    }
    if (m_forward) {
        const int old = m_position++;
        const QString behind = m_itemsText.mid(old - 1);
        if (metrics.horizontalAdvance(behind) > free) {
            showText(m_itemsText.mid(m_position - 1));
            m_previousPosition = m_position;
        } else if (old > m_itemsText.size()) {
            m_forward = false;
        }
        return;
    }
    // On the way back, m_previousPosition is the first character shown and falls by one per tick.
    // Once it reaches 1, the whole text stays until m_position has counted down to 0, which starts
    // the next round.
    --m_position;
    if (m_previousPosition > 1 && metrics.horizontalAdvance(m_itemsText.left(m_position - 1)) > free) {
        --m_previousPosition;
        showText(m_itemsText.mid(m_previousPosition - 1, m_position));
    } else {
        showText(m_itemsText);
        if (m_position <= 0)
            m_forward = true;
    }
}
