#include "controls/NkDBEdit.h"

#include "controls/NkComponentInfo.h"
#include "controls/NkEdit.h"
#include "controls/NkFieldBinding.h"

#include <QApplication>
#include <QKeyEvent>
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
        static const QIcon openFolder = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
        setIcon(openFolder);
    }
}

TNkDBCustomEdit::TNkDBCustomEdit(QWidget *parent)
    : QLineEdit(parent), m_button(new TNkEditButton(this)), m_binding(new NkFieldBinding(this, nullptr, {}))
{
    placeButton();
}

QString TNkDBCustomEdit::GetTanim() const
{
    return nkComponentTanim("TNkDBCustomEdit");
}

void TNkDBCustomEdit::SetButtonWidth(int width)
{
    m_buttonWidth = width;
    placeButton();
}

void TNkDBCustomEdit::placeButton()
{
    const bool shown = m_buttonWidth > 1;
    m_button->setVisible(shown);
    m_button->setGeometry(width() - m_buttonWidth, 0, m_buttonWidth, height());
    setTextMargins(0, 0, shown ? m_buttonWidth : 0, 0);
}

void TNkDBCustomEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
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
    if (isReadOnly())
        return;
    nkPasteWithoutLineBreaks(*this);
    // the binding takes a paste as typing: edit state, written back on leaving
    Q_EMIT textEdited(text());
}

void TNkDBCustomEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

void TNkDBCustomEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

TNkDBBtnEdit::TNkDBBtnEdit(QWidget *parent) : TNkDBCustomEdit(parent)
{
    connect(NkWinButton(), &TsBitBtnNK::OnClick, this, [this] { Q_EMIT OnBtnClick(this); });
}
