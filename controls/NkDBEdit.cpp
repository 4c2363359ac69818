/*
 * Joins a line edit with a side button to a dataset field. The binding object holds the field name
 * and data source and the base edit places the button, so these classes mainly pass calls between
 * the two. A paste is reported as typing, because the binding learns of changes that way.
 */
#include "controls/NkDBEdit.h"

#include "controls/NkComponentInfo.h"
#include "controls/NkFieldBinding.h"

#include <QApplication>
#include <QStyle>

TNkEditButton::TNkEditButton(QWidget *parent) : TsBitBtnNK(parent)
{
    setObjectName(QStringLiteral("EditButton"));
    setFocusPolicy(Qt::NoFocus);
}

void TNkEditButton::SetGlyphKind(TGlyphKind kind)
{
    m_kind = kind;
    if (kind == gkDefault) {
        // One icon serves all the buttons; it is made on first use, when the application and its
        // style exist.
        static const QIcon openFolder = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
        setIcon(openFolder);
    }
}

TNkDBCustomEdit::TNkDBCustomEdit(QWidget *parent)
    : NkSideButtonEdit(parent), m_button(new TNkEditButton(this)), m_binding(new NkFieldBinding(this, nullptr, {}))
{
    SetSideButton(m_button);
}

QString TNkDBCustomEdit::GetTanim() const
{
    return nkComponentTanim("TNkDBCustomEdit");
}

void TNkDBCustomEdit::SetButtonWidth(int width)
{
    m_buttonWidth = width;
    SetSideButtonWidth(width, width > 1);
}

QString TNkDBCustomEdit::DataField() const
{
    return m_binding->DataField();
}

void TNkDBCustomEdit::SetDataField(const QString &field)
{
    m_binding->SetDataField(field);
}

NkDataSource *TNkDBCustomEdit::DataSource() const
{
    return m_binding->DataSource();
}

void TNkDBCustomEdit::SetDataSource(NkDataSource *source)
{
    m_binding->SetDataSource(source);
}

void TNkDBCustomEdit::Paste()
{
    // Leaving here also keeps textEdited from being emitted for a text that did not change.
    if (isReadOnly())
        return;
    NkSideButtonEdit::Paste();
    // the binding takes a paste as typing: edit state, written back on leaving
    Q_EMIT textEdited(text());
}

TNkDBBtnEdit::TNkDBBtnEdit(QWidget *parent) : TNkDBCustomEdit(parent)
{
    connect(NkWinButton(), &TsBitBtnNK::OnClick, this, [this] { Q_EMIT OnBtnClick(this); });
}
