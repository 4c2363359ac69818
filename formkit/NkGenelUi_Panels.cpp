/*
 * Shows a widget in a window of its own, and a picture enlarged in a viewer. The modal route lends
 * the panel to a window on the stack, waits for it, then hides the panel, settles its size and
 * turns the dialog result into a button code. The popup route returns as soon as the window is
 * shown, so that window lives on the heap. Popup and viewer are both placed within the work area
 * of the screen their widget is on.
 */
#include "formkit/NkGenelUi.h"

#include "controls/K_PanelPopupFormU.h"
#include "controls/NKFormHeader.h"
#include "controls/NkMainFormCaption.h"
#include "controls/NkPanelWindow.h"
#include "core/NkMessageBox.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormWalk.h"
#include "formkit/NkPopupPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Falls back to the primary screen for a null or screenless widget, and to a fixed 1024 by 768
// when there is no screen at all.
QRect workArea(const QWidget *near)
{
    const QScreen *screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

int NkGenelUi::PanelFormGoster(QWidget *control, const QString &title, bool keepSize, bool showHeader) const
{
    // Taken before the window is built around the control, because its layout may resize the
    // control.
    const QSize remembered = control->size();
    int result = 0;
    QSize given;
    {
        NkPanelWindow dialog(control, title);
        dialog.setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        TNKFormHeader *header = dialog.Header();
        if (!showHeader) {
            header->setFixedHeight(0);
            header->hide();
        }
        // Zero for a hidden header, so the height sum below holds in both cases.
        const int headerHeight = showHeader ? header->sizeHint().height() : 0;
        if (showHeader)
            header->setFixedHeight(headerHeight);
        // the panel keeps its size inside the 5 and 10 pixels the window adds
        dialog.layout()->setContentsMargins(0, 0, 5, 10);
        // A 400 by 300 control under a 30 pixel header gives a window of 405 by 340.
        dialog.resize(remembered.width() + 5, headerHeight + remembered.height() + 10);
        m_genel.ControlDilYukle(&dialog);
        result = dialog.exec();
        // Read while the window still exists, so it includes any resizing the user did.
        given = control->size();
    }
    control->hide();
    control->resize(keepSize ? remembered : given);
    ThemeControlRefresh(control->parent());
    // Esc rejects the window: the cancel answer
    return result == QDialog::Rejected ? NkMsg::IdCancel : result == QDialog::Accepted ? NkMsg::IdOk : result;
}

void NkGenelUi::PanelPopupGoster(QWidget *panel, QWidget *edit, const QString &title, bool showHeader,
                                 bool activate) const
{
    // Not held by any variable after this call; closing the window deletes it.
    auto *window = new TK_PanelPopupFormF;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->NkFormHeader1()->setVisible(showHeader);
    window->NkFormHeader1()->SetTitle(title);
    window->Borrow(panel);
    // The size must be settled here, since the placement below is worked out from it.
    window->adjustSize();
    const QRect editOnScreen(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    window->move(nkPopupPosition(editOnScreen, window->size(), workArea(edit)));
    // Has an effect only when set before show().
    window->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    window->show();
    if (activate)
        window->activateWindow();
    ThemeControlRefresh(panel->parent());
}

void NkGenelUi::ThemeControlRefresh(QObject *owner)
{
    nkWalkComponents(owner, [](QObject *component) {
        // The walk can meet objects that are not widgets; this check is what makes the static cast
        // valid.
        if (component->isWidgetType())
            static_cast<QWidget *>(component)->update();
    });
}

void NkGenelUi::FotoGoster(const QLabel *picture)
{
    QDialog viewer;
    viewer.setObjectName(QStringLiteral("FotoGoster"));
    viewer.setWindowTitle(nkMainFormCaption());
    viewer.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    const QRect area = workArea(picture);
    viewer.setMinimumSize(300, 300);
    viewer.setMaximumSize(area.size());
    auto *image = new QLabel(&viewer);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAlignment(Qt::AlignCenter);
    const QPixmap pixmap = picture->pixmap();
    const bool tooLarge = pixmap.width() > area.width() || pixmap.height() > area.height();
    // Only shrinks: 4000 by 3000 on a 1920 by 1040 area becomes about 1386 by 1040, while a small
    // picture keeps its pixels.
    image->setPixmap(tooLarge ? pixmap.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation) : pixmap);
    auto *layout = new QVBoxLayout(&viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(image);
    // The work area limit is applied last and so wins over the minimum. A 100 by 80 picture gets a
    // 300 by 300 window, placed at 810, 370 in a 1920 by 1040 area starting at 0, 0.
    const QSize size = pixmap.size().expandedTo(viewer.minimumSize()).boundedTo(viewer.maximumSize());
    viewer.resize(size);
    viewer.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    viewer.exec();
}
