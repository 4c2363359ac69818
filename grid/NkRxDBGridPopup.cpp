/*
 * Shares one grid tools form through two function-level statics: the popup that owns it and a
 * plain pointer to the form. The first popup constructed creates the form, and one made while that
 * owner lives stays without a form. The static calls reach the form through the pointer and do
 * nothing when it is null.
 */
#include "grid/NkRxDBGridPopup.h"

#include "core/genel/NkGenelCmp.h"
#include "core/files/FileRoutines.h"
#include "grid/K_NkRxDBGridGenelU.h"
#include "grid/NKRXDBGrid.h"


namespace {

QPointer<TNkRxDBGridPopup> &sharedPopup()
{
    static QPointer<TNkRxDBGridPopup> popup;
    return popup;
}

TK_NkRxDBGridGenelF *&sharedTools()
{
    static TK_NkRxDBGridGenelF *tools = nullptr;
    return tools;
}

} // namespace

TNkRxDBGridPopup::TNkRxDBGridPopup(QObject *owner) : QObject(owner)
{
    if (sharedPopup())
        return;
    sharedPopup() = this;
    m_tools = std::make_unique<TK_NkRxDBGridGenelF>();
    sharedTools() = m_tools.get();
}

TNkRxDBGridPopup::~TNkRxDBGridPopup()
{
    // The owner clears the pointer before m_tools is destroyed, so the static calls find null
    // instead of a dead form.
    if (sharedTools() == m_tools.get())
        sharedTools() = nullptr;
}

void TNkRxDBGridPopup::SetComponent(TNkGenelCmp *genel)
{
    TK_NkRxDBGridGenelF *tools = ToolsForm();
    if (!tools || !genel)
        return;
    tools->SetGenelCmp(genel);
    tools->SetDeveloperCommand(nkProgramciDosyasiVar(genel->ProgramDizini()));
}

TK_NkRxDBGridGenelF *TNkRxDBGridPopup::ToolsForm()
{
    return sharedTools();
}

QMenu *TNkRxDBGridPopup::GridMenu()
{
    return sharedTools() ? sharedTools()->PopupGrid() : nullptr;
}

void TNkRxDBGridPopup::ShowGridMenu(TNKRXDBGrid &grid, const QPoint &screenPoint)
{
    if (TK_NkRxDBGridGenelF *tools = ToolsForm())
        tools->Popup(&grid, screenPoint);
}
