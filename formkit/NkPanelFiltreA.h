#pragma once
#include <QFrame>

class QLabel;
class TNkGenelCmp;

// The busy panel a list form shows in its middle while it works, when the
// program has no busy form: a line of large navy text.
class TPanelFiltreA : public QFrame
{
    Q_OBJECT
public:
    TPanelFiltreA(QWidget *form, TNkGenelCmp &genel);

    QLabel *Label() const { return m_label; }

private:
    QLabel *m_label;
};
