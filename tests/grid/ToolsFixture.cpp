#include "tests/grid/ToolsFixture.h"

#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkField.h"
#include "tests/support/DbTestStatements.h"

using namespace Qt::StringLiterals;

ToolsFixture::ToolsFixture()
{
    // the exports turn the lira sign of a row into "TL": a sign only a UTF8
    // installation's database holds
    database.create(UnicodeCharSet);
    connection = database.connection();
    connection->Open();
    nkInstallFirebirdBaseObjects(*connection, UnicodeCharSet.name, UnicodeCharSet.collation);
    dbRun(*connection,
          {u"CREATE TABLE SATIS (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(60), KOD VARCHAR(10), "
           "TUTAR DOUBLE PRECISION, ADET INTEGER, TARIH TIMESTAMP)"_s,
           u"INSERT INTO SATIS VALUES (1, 'A & B <c> \"q\"', '0123', 10, 1, TIMESTAMP '2026-03-05 09:15:00')"_s,
           u"INSERT INTO SATIS VALUES (2, 'Satır1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Satır2', 'X1', 20, "
           "NULL, NULL)"_s,
           u"INSERT INTO SATIS VALUES (3, 'cr' || ASCII_CHAR(13) || 'x lf' || ASCII_CHAR(10) || 'y tab' || "
           "ASCII_CHAR(9) || 'z', '0', 30, 3, TIMESTAMP '2026-03-06 14:00:00')"_s,
           u"INSERT INTO SATIS VALUES (4, 'son ]]> ₺', NULL, NULL, 4, TIMESTAMP '2026-04-01 09:40:00')"_s});
    dialogs = ScriptedDialogs::install();
    query.SetConnection(connection.get());
    query.SetSQL(u"SELECT BLKODU, ADI, KOD, TUTAR, ADET, TARIH FROM SATIS\nORDER BY BLKODU"_s);
    query.Open();
    query.FieldByName(u"TUTAR"_s).DisplayFormat = u",0.00;-,0.00"_s;
    source.SetDataSet(&query);
    form = std::make_unique<TK_GridListeF>();
    form->setObjectName(u"f_SatisListeF"_s);
    grid().SetDataSource(&source);
    TNkGridColumns columns(6);
    const QStringList names{u"BLKODU"_s, u"ADI"_s, u"KOD"_s, u"TUTAR"_s, u"ADET"_s, u"TARIH"_s};
    const QStringList captions{u"Kodu"_s, u"Adı"_s, u"Kod"_s, u"Tutar ₺"_s, u"Adet"_s, u"Kayıt Tarihi"_s};
    for (int i = 0; i < 6; ++i) {
        columns[size_t(i)].FieldName = names[i];
        columns[size_t(i)].TitleCaption = captions[i];
    }
    columns[0].Visible = false;
    grid().SetColumns(columns);
    tools.SetGenelCmp(&genel);
    tools.SetPopupComponent(&grid());
    tools.ShellExec = [this](const QString &program, const QString &parameters) {
        shellCalls << program << parameters;
        return true;
    };
}

ToolsFixture::~ToolsFixture()
{
    form.reset();
    query.Close();
}
