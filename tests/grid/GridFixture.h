#pragma once
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/NKRXDBGrid.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"

#include <QVBoxLayout>
#include <QWidget>
#include <memory>

// A list form holding one grid, as the forms of the program do.
class TK_GridListeF : public QWidget
{
    Q_OBJECT
public:
    TK_GridListeF()
    {
        setObjectName(QStringLiteral("K_GridListeF"));
        NKRXDBGrid1.setObjectName(QStringLiteral("NKRXDBGrid1"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(&NKRXDBGrid1);
        resize(640, 320);
    }
    TNKRXDBGrid NKRXDBGrid1;
};

// A table LISTE of 9 rows (BLKODU, ADI, TUTAR, TARIH, NOTLAR) on a fresh
// database, the first four opened in a query behind a data source, with a general component whose
// folders are in a temporary program folder.
struct GridFixture
{
    GridFixture();
    ~GridFixture();

    std::unique_ptr<TK_GridListeF> newForm();
    QString gridFile(const QString &name) const;

    TempProgramFolder folder;
    TestDatabase database;
    std::unique_ptr<TNkAdConnection> connection;
    std::shared_ptr<ScriptedDialogs> dialogs;
    TNkGenelCmp genel;
    TNkAdQuery query;
    NkDataSource source;
};
