#include "tests/grid/GridFixture.h"

#include "tests/support/DbTestStatements.h"

using namespace Qt::StringLiterals;

GridFixture::GridFixture()
{
    database.create();
    connection = database.connection();
    connection->Open();
    dbRun(*connection, {u"CREATE TABLE LISTE (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), "
                        "TUTAR DOUBLE PRECISION, TARIH DATE, NOTLAR BLOB SUB_TYPE 1)"_s,
                        u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 9) DO BEGIN "
                        "INSERT INTO LISTE VALUES (:I, 'Kayıt ' || :I, :I * 10, DATE '2026-01-01' + :I, 'Not ' || :I); "
                        "I = I + 1; END END"_s});
    dialogs = ScriptedDialogs::install();
    query.SetConnection(connection.get());
    query.SetSQL(u"SELECT BLKODU, ADI, TUTAR, TARIH FROM LISTE ORDER BY BLKODU"_s);
    query.Open();
    source.SetDataSet(&query);
}

GridFixture::~GridFixture()
{
    query.Close();
}

std::unique_ptr<TK_GridListeF> GridFixture::newForm()
{
    auto form = std::make_unique<TK_GridListeF>();
    form->NKRXDBGrid1.SetDataSource(&source);
    return form;
}

QString GridFixture::gridFile(const QString &name) const
{
    return genel.GridDizini() + name;
}
