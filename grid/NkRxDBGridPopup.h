#pragma once
#include <QObject>
#include <QPointer>
#include <memory>

class QMenu;
class QPoint;
class TK_NkRxDBGridGenelF;
class TNKRXDBGrid;
class TNkGenelCmp;

// The main form's holder of the grid tools: the first one created owns the
// single tools form, whose menu every grid created afterwards opens on a
// right click.
class TNkRxDBGridPopup : public QObject
{
    Q_OBJECT
public:
    explicit TNkRxDBGridPopup(QObject *owner = nullptr);
    ~TNkRxDBGridPopup() override;

    // Binds the general component the tools use and shows the developer
    // command when "../programci_dil_dosyasi.txt" stands beside the program folder.
    void SetComponent(TNkGenelCmp *genel);

    // The shared tools form and its menu; null while no popup lives.
    static TK_NkRxDBGridGenelF *ToolsForm();
    static QMenu *GridMenu();
    // Drops the shared menu for a grid.
    static void ShowGridMenu(TNKRXDBGrid &grid, const QPoint &screenPoint);

private:
    std::unique_ptr<TK_NkRxDBGridGenelF> m_tools;
};
