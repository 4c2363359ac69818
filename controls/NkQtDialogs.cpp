/*
 * Carries out the program's dialog requests with Qt widgets. Each service method hands its work to
 * onGuiThread, which runs it directly or queues it and blocks until it is done, so the lambdas can
 * capture locals by reference and return answers through them. ButtonMap translates the service's
 * button flags to Qt's and back.
 */
#include "controls/NkQtDialogs.h"

#include "controls/NkBalloon.h"
#include "controls/NkInputFlow.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const std::pair<NkDialogService::Button, QMessageBox::StandardButton> ButtonMap[] = {
    {NkDialogService::Ok, QMessageBox::Ok},       {NkDialogService::Cancel, QMessageBox::Cancel},
    {NkDialogService::Yes, QMessageBox::Yes},     {NkDialogService::No, QMessageBox::No},
    {NkDialogService::Abort, QMessageBox::Abort}, {NkDialogService::Retry, QMessageBox::Retry},
    {NkDialogService::Ignore, QMessageBox::Ignore}};

QMessageBox::Icon messageIcon(NkDialogService::Icon icon)
{
    switch (icon) {
    case NkDialogService::Icon::Information:
        return QMessageBox::Information;
    case NkDialogService::Icon::Warning:
        return QMessageBox::Warning;
    case NkDialogService::Icon::Error:
        return QMessageBox::Critical;
    case NkDialogService::Icon::Question:
        return QMessageBox::Question;
    case NkDialogService::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Texts carry Windows line ends; Qt shows "\n".
QString shown(const QString &text)
{
    QString result = text;
    result.replace(u"\r\n"_s, u"\n"_s);
    return result;
}

template <typename Work>
void onGuiThread(Work work)
{
    // The direct call is needed on the GUI thread, because a blocking queued call to the caller's
    // own thread would deadlock. For the same reason, a worker must not hold a lock that the GUI
    // thread may be waiting for.
    if (QThread::currentThread() == qApp->thread())
        work();
    else
        QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
}

} // namespace

// Builds the box without showing it, so it must be called on the GUI thread. Buttons are added in
// the order of ButtonMap, and a default button counts only if it is also among the requested
// buttons.
std::unique_ptr<QMessageBox> nkMessageBox(const QString &caption, const QString &text, NkDialogService::Icon icon,
                                          int buttons, int defaultButton, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(messageIcon(icon), shown(caption), shown(text), QMessageBox::NoButton,
                                             parent);
    for (const auto &[ours, qt] : ButtonMap)
        if (buttons & ours) {
            box->addButton(qt);
            if (ours == defaultButton)
                box->setDefaultButton(qt);
        }
    return box;
}

int NkQtDialogs::message(const QString &caption, const QString &text, Icon icon, int buttons, int defaultButton)
{
    int answer = 0;
    onGuiThread([&] {
        const std::unique_ptr<QMessageBox> box
            = nkMessageBox(caption, text, icon, buttons, defaultButton, QApplication::activeWindow());
        const int pressed = box->exec();
        // exec() returns the Qt button pressed; a result that is not in the table leaves the
        // answer at 0.
        for (const auto &[ours, qt] : ButtonMap)
            if (pressed == qt)
                answer = ours;
    });
    return answer;
}

bool NkQtDialogs::input(const QString &caption, const QString &prompt, QString &value)
{
    bool accepted = false;
    onGuiThread([&] {
        const QString typed = QInputDialog::getText(QApplication::activeWindow(), shown(caption), shown(prompt),
                                                    QLineEdit::Normal, value, &accepted);
        // On cancel the caller's value keeps its text.
        if (accepted)
            value = typed;
    });
    return accepted;
}

void NkQtDialogs::setBusy(bool busy, const QString &)
{
    // Qt keeps override cursors on a stack, so each busy call needs its own matching call with
    // false before the normal cursor returns.
    onGuiThread([busy] {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

void NkQtDialogs::balloon(QObject *control, const QString &header, const QString &text, Icon icon, int durationMs)
{
    // The cast gives null for an object that is not a widget, and the pointer turns null if the
    // widget is destroyed while the call waits for the GUI thread. In both cases no balloon
    // appears.
    QPointer<QWidget> widget = qobject_cast<QWidget *>(control);
    onGuiThread([&] {
        if (widget)
            NkBalloon::showOn(widget, header, text, icon, durationMs);
    });
}

void NkQtDialogs::focusControl(QObject *control)
{
    QPointer<QWidget> widget = qobject_cast<QWidget *>(control);
    onGuiThread([&] { SetFocus(widget); });
}
