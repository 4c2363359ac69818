#pragma once
#include "controls/NkFormBaseU.h"

#include <QPointer>
#include <QString>

class QActionGroup;
class QAction;
class QCheckBox;
class QStatusBar;
class QTabWidget;
class TNKFormHeader;
class TNKRXDBGrid;
class TNkAdConnection;
class TNkAdQuery;
class TNkFiltreCalcEdit;
class TNkFiltreEdit;
class TNkLangComboBox;

// A small list form as the program's list forms are made: header, filter
// panel, two sort drop-downs with their descending boxes, the commands
// "FiltreleA" and "TemizleA", a grid, a status bar and a placement component.
// Filtering rebuilds its query from the base statement, the filter fragments
// and the ORDER BY line; the list settings are loaded on showing and saved
// on closing.
class TF_DenemeListeF : public TNkFormBaseF
{
    Q_OBJECT
public:
    explicit TF_DenemeListeF(QWidget *parent = nullptr);

    // The query's connection, for every form made afterwards.
    static void SetConnection(TNkAdConnection *connection);

    TNKFormHeader *NkFormHeader1;
    QTabWidget *PageControl1;
    TNkFiltreEdit *EditADI;
    TNkFiltreCalcEdit *CalcTUTAR;
    TNkLangComboBox *ComboSIRA1;
    TNkLangComboBox *ComboSIRA2;
    QCheckBox *CheckTERS1;
    QCheckBox *CheckTERS2;
    QActionGroup *ActionKS;
    QAction *FiltreleA;
    QAction *TemizleA;
    TNkAdQuery *Q;
    TNKRXDBGrid *NKRXDBGrid1;
    QStatusBar *StatusBar1;

    void FiltreleAClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void baseStatement();
    bool m_loaded = false;
};

// A card form (no "f_" name) with a status bar and no header.
class TK_DenemeKartF : public TNkFormBaseF
{
    Q_OBJECT
public:
    explicit TK_DenemeKartF(QWidget *parent = nullptr);
    QStatusBar *StatusBar1;
};
