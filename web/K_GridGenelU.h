#pragma once
#include "web/NkIWRegion.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <vector>

class TK_GridGenelF;
class TNkColumn;
class TNkIWButton;
class TNkIWCurrencyEdit;
class TNkIWJQGrid;

// One row of the dialog: a grid column, its check box, its width as edited and its label.
struct TCheckBoxItems
{
    TNkColumn *Column = nullptr;
    NkWebControl *CheckBox = nullptr;
    int Width = 0;
    NkWebControl *Label = nullptr;
    int Tag = 0;
};

// The open dialogs of every session: lines of session ids with their
// dialogs, one lock around every use.
class TThreadStringList
{
public:
    struct Line
    {
        QString SessionId;
        TK_GridGenelF *Dialog;
    };
    QList<Line> &LockList();
    void UnlockList();

private:
    QMutex m_lock;
    QList<Line> m_lines;
};

// "Tablo Özelleştirme": which columns of a grid show, in which order and how
// wide. Shown as a modal region on the grid's page; "Tamam" writes the
// grid's layout file, which the grid applies when the page is drawn again.
class TK_GridGenelF : public TNkIWRegion
{
public:
    TK_GridGenelF(NkWebPage &page, const QString &name);
    ~TK_GridGenelF() override;

    // The one registry of the program, made on first use.
    static TThreadStringList &Registry();
    static void RegisterGridDialog(const QString &sessionId, TK_GridGenelF *dialog);
    // Removes the session's dialogs from the registry; with `free` also frees them.
    static void UnregisterGridDialogs(const QString &sessionId, bool free);

    void GridAyarla(TNkIWJQGrid &grid);
    void KonumlariAyarla();
    void SatirSec(NkWebControl *label);

    // Controls, by the names the dialog's translation knows them by.
    NkWebControl *ListeBolgesi;
    NkWebControl *KGGIWLabel1;
    TNkIWCurrencyEdit *GenislikEdit;
    TNkIWButton *KGGIWButtonTSec;
    TNkIWButton *KGGIWButton2;
    NkWebControl *KGGIWRegion1;
    TNkIWButton *KGGIWButton1;
    TNkIWButton *KGGIWButton3;
    TNkIWButton *KGGIWButtonYukari;
    TNkIWButton *KGGIWButtonAsagi;
    TNkIWButton *KGGIWButton4;

    const std::vector<TCheckBoxItems> &Satirlar() const { return m_rows; }
    int SeciliSatir() const { return m_chosen; }

    void KGGIWButtonTSecAsyncClick(bool all);
    void KGGIWButton1Click();
    void KGGIWButton3Click();
    void KGGIWButton4Click();
    void KGGIWButtonYukariAsyncClick();
    void KGGIWButtonAsagiAsyncClick();
    void GenislikDegisti();

private:
    TNkIWButton *button(NkWebControl *parent, const QString &name, const QString &caption, const QString &css, int left, int top,
                        int width, int height);
    void tasi(int to);
    void kapat();

    TNkIWJQGrid *m_grid = nullptr;
    std::vector<TCheckBoxItems> m_rows;
    int m_chosen = -1;
    bool m_registered = false;
    QString m_sessionId;
};
