#pragma once
#include "controls/NkEdit.h"
#include "controls/NkFilterTypes.h"

#include <QStringList>

class NkDataSet;
class QTimer;
class TNkCheckListBox;
class TNkPopupForm;

// Button edit whose button drops down a check list: the edit shows the
// captions of the ticked items, the program reads their codes as an SQL-ready
// list. Captions wider than the edit scroll by while it is not focused.
class TNkLangEditBase : public TNkBtnEdit
{
    Q_OBJECT
public:
    explicit TNkLangEditBase(QWidget *parent = nullptr);
    ~TNkLangEditBase() override;

    QString GetTanim() const override;

    const QStringList &NK_Items() const { return m_items; }
    void SetNK_Items(const QStringList &items);
    const QStringList &NK_Values() const { return m_values; }
    void SetNK_Values(const QStringList &values);

    // Kept for the form designer: the timer is made whatever it holds.
    bool NK_AnimationActive = true;
    bool NK_AutoWidth = true;
    bool NK_AutoHeight = true;
    int NK_PopupMaxWidth = 0;
    int NK_PopupMaxHeight = 0;
    TNkFFieldType NK_FieldType = FtString;

    // The codes of the ticked items joined by ",", quoted unless ftInteger.
    QString NK_GetCheckedValue() const { return m_valuesText; }
    QString ItemsText() const { return m_itemsText; }
    // Ticks the items whose codes the comma list names ("|" stands for a
    // comma inside one code).
    virtual void NK_SetCheckedValue(const QString &text);
    virtual void NK_ItemsYukle(NkDataSet &dataSet, const QString &itemsField, const QString &valuesField);
    void NK_CheckClearSelection();
    void AssignItems();
    QString GetValueText(const QString &code) const;

    // The raw codes of the ticked items, in list order.
    QStringList CheckedCodes() const;
    // The raw codes of every item with a caption.
    QStringList AllCodes() const;
    // A code as the values text carries it.
    QString CodeLiteral(const QString &code) const;

    TNkPopupForm *PopupForm() const { return m_popup; }
    TNkCheckListBox *CheckList() const { return m_list; }
    void ShowPopup();

Q_SIGNALS:
    void OnNK_ValuesChange();

protected:
    virtual void DoAfterClear() { }
    virtual void DoAfterCheck() { }
    virtual void DoBeforeCheck() { }

private:
    void showText(const QString &text);
    void recalculate(bool fromCheckList);
    void animate();
    int freeWidth() const;

    QStringList m_items;
    QStringList m_values;
    TNkPopupForm *m_popup;
    TNkCheckListBox *m_list;
    QTimer *m_timer;
    QString m_itemsText;
    QString m_valuesText;
    int m_position = 1;
    int m_previousPosition = 1;
    bool m_forward = true;
    bool m_applying = false;
};
