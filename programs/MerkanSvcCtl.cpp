#include "service/ServiceControl.h"

#include <QCoreApplication>

// Ends with 0 and prints nothing whatever happened, as installers expect.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    nkServiceControl(QCoreApplication::arguments().mid(1));
    return 0;
}
