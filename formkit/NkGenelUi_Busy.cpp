/*
 * Blocks a form and shows a waiting notice while long work runs, then undoes both. If the shared
 * FiltreForm holds a widget, that widget is the notice; otherwise a named child panel is made on
 * the form, and the end call finds it again by that name. There is no counter, so one end call
 * undoes several begin calls.
 */
#include "formkit/NkGenelUi.h"

#include "controls/sSkinManagerNK.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkPanelFiltreA.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const QString BusyPanelName = u"PanelFILTRE"_s;

// Busy begin and end never fail the work they surround.
template <class Steps> void swallowing(Steps steps)
{
    try {
        steps();
    } catch (const std::exception &) {
    }
}

} // namespace

void NkGenelUi::FFormFiltreBasla(QWidget *form, QActionGroup *list, const QString &text) const
{
    swallowing([&] {
        const QString shown = text.isEmpty() ? m_genel._(u"Lütfen Bekleyiniz..."_s) : text;
        if (auto *busy = qobject_cast<QWidget *>(m_genel.FiltreForm.data())) {
            if (auto *label = busy->findChild<QLabel *>(u"RxLabel1"_s))
                label->setText(shown);
            // A repeated begin while the shared notice is visible changes its text and nothing
            // else.
            if (!busy->isVisible()) {
                form->setEnabled(false);
                ActionListEnabled(list, false);
                busy->show();
            }
        } else {
            if (!form->findChild<QWidget *>(BusyPanelName)) {
                auto *panel = new TPanelFiltreA(form, m_genel);
                panel->hide();
                panel->setObjectName(BusyPanelName);
                panel->move((form->width() - panel->width()) / 2, (form->height() - panel->height()) / 2);
                panel->Label()->setText(shown);
                panel->show();
                panel->raise();
            }
            form->setEnabled(false);
            ActionListEnabled(list, false);
        }
        // Lets the notice paint now; the work that follows may keep the event loop from running.
        QCoreApplication::processEvents();
    });
}

void NkGenelUi::FFormFiltreBitir(QWidget *form, QActionGroup *list) const
{
    swallowing([&] {
        if (auto *busy = qobject_cast<QWidget *>(m_genel.FiltreForm.data())) {
            form->setEnabled(true);
            ActionListEnabled(list, true);
            busy->close();
        } else {
            // Deleting the panel, not hiding it, lets the next begin create a new one centred for
            // the form's size at that time.
            qDeleteAll(form->findChildren<QWidget *>(BusyPanelName));
            ActionListEnabled(list, true);
            form->setEnabled(true);
        }
        if (TsSkinManagerNK::ActiveManager())
            ThemeControlRefresh(form);
        QCoreApplication::processEvents();
    });
}
