/*
 * Prepares a maintenance run: it takes the server login from an existing connection, recovers what
 * an interrupted run left behind, and shows the maintenance form with the files to offer. Database
 * and GenelCmp must be set before Execute.
 */
#include "dblife/NKFBUtil.h"
#include "ui_NKFBBacResU.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/FbMaintenance.h"
#include "dblife/NKFBBacResU.h"

#include <QDirIterator>

using namespace Qt::StringLiterals;

TNKFBUtil::TNKFBUtil(QObject *owner) : QObject(owner) {}

QStringList TNKFBUtil::Dosyalar(const QString &RootDir, const QStringList *List)
{
    QStringList files;
    // A given list replaces the folder scan even when it is empty; only a null pointer searches
    // RootDir with its subfolders.
    if (List) {
        files = *List;
    } else {
        for (QDirIterator it(RootDir, {u"*.GDB"_s, u"*.FDB"_s}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            files << it.next();
    }
    // QDirIterator promises no order, so sorting keeps the list the same from run to run.
    files.sort();
    return files;
}

void TNKFBUtil::Execute(const QString &RootDir, const QString &LogFile, const QStringList *List, QWidget *parent)
{
    if (!Database || !GenelCmp)
        throw NkError(u"Veritabanı bakımı için bağlantı verilmedi."_s);
    NkServisGirisi giris;
    const QString server = Database->Params().Value(u"Server"_s);
    const QString port = Database->Params().Value(u"Port"_s);
    // Server "srv" with port 3051 becomes "srv/3051". Without a server name the port is ignored.
    if (!server.isEmpty())
        giris.server = port.isEmpty() ? server : server + u'/' + port;
    giris.kullanici = Database->Params().Value(u"User_Name"_s);
    giris.sifre = Database->Params().Value(u"Password"_s);
    // a killed run's databases are back in use before the list is offered
    NkFbBakim::YarimKalanlariGeriAl(giris, GenelCmp->DataDizini());
    TNKFBBacResF form(*GenelCmp, giris, LogFile, parent);
    // The items must be in place before exec, because showing the form ticks those it finds.
    form.Form().JvCheckListBox1->SetItems(Dosyalar(RootDir, List));
    form.exec();
}
