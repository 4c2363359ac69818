#pragma once
#include "core/NkDialogService.h"

#include <memory>

class QMessageBox;
class QWidget;

// The dialog service of the program: Qt message boxes, input box, wait cursor
// and balloons. Calls from other threads are carried out on the GUI thread,
// which they wait for.
class NkQtDialogs : public NkDialogService
{
public:
    int message(const QString &caption, const QString &text, Icon icon, int buttons, int defaultButton) override;
    bool input(const QString &caption, const QString &prompt, QString &value) override;
    void setBusy(bool busy, const QString &text) override;
    void balloon(QObject *control, const QString &header, const QString &text, Icon icon, int durationMs) override;
    void focusControl(QObject *control) override;
};

// The box NkQtDialogs::message shows, before it is shown: Qt's standard
// buttons for `buttons`, their captions in the program's language.
std::unique_ptr<QMessageBox> nkMessageBox(const QString &caption, const QString &text, NkDialogService::Icon icon,
                                          int buttons, int defaultButton, QWidget *parent);
