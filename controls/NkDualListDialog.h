#pragma once
#include "controls/NkDualListBoxU.h"

#include <QObject>

// The modal two-list picker: Execute shows List1 on the left and List2 on
// the right; only when the user confirms do both lists take what the window
// holds.
class TNkDualListDialog : public QObject
{
    Q_OBJECT
public:
    explicit TNkDualListDialog(QObject *parent = nullptr);

    QStringList List1() const { return m_texts.List1; }
    void SetList1(const QStringList &items) { m_texts.List1 = items; }
    QStringList List2() const { return m_texts.List2; }
    void SetList2(const QStringList &items) { m_texts.List2 = items; }
    QString Label1Caption() const { return m_texts.Label1Caption; }
    void SetLabel1Caption(const QString &text) { m_texts.Label1Caption = text; }
    QString Label2Caption() const { return m_texts.Label2Caption; }
    void SetLabel2Caption(const QString &text) { m_texts.Label2Caption = text; }
    QString Caption_BtnOK() const { return m_texts.Caption_BtnOK; }
    void SetCaption_BtnOK(const QString &text) { m_texts.Caption_BtnOK = text; }
    QString Caption_BtnCnc() const { return m_texts.Caption_BtnCnc; }
    void SetCaption_BtnCnc(const QString &text) { m_texts.Caption_BtnCnc = text; }
    QString Title() const { return m_texts.Title; }
    void SetTitle(const QString &text) { m_texts.Title = text; }

    // Translates the picker's window; set before Execute.
    TNkGenelCmp *GenelCmp = nullptr;

    bool Execute();

    // Called with the window before it shows (tests drive it from here).
    std::function<void(TNkDualListBoxF &)> OnShowWindow;

private:
    NkDualListTexts m_texts;
};
