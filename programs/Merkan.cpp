#include "controls/NkQtDialogs.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "shell/AnaFormU.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    NkGuardedApplication<QApplication> app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TORMELIN Pelmar Zezedez Evozad"));
    // Closing the main form hides it to the tray; the exit command ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    nkInstallDialogs(std::make_shared<NkQtDialogs>());

    TD_Genel data;
    TAnaF anaForm;
    if (anaForm.GercektenKapat)
        return 1;
    anaForm.show();
    return QApplication::exec();
}
