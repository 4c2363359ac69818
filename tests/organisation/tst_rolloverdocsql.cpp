// The document, ledger, human-resources and attached-documents steps on SQL
// Server: their readings answered by script, each module's statement file as
// the server gets its lines.
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlTranslate.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkBelgeDevir.h"
#include "organisation/NkSirketDevir.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

void answerReadings(RecordingSqlServer &server)
{
    server.answer(u"FROM AYAR"_s, {{1, u"TL"_s, 2, 2, 2, 0}},
                  {u"DOVIZ_KULLAN"_s, u"PARA_SIMGESI"_s, u"MIKTAR_HASSASIYETI"_s, u"PARA_HASSASIYETI"_s,
                   u"DOVIZ_HASSASIYET"_s, u"CRBKY_ODEMEGUNU"_s});
    // serial number X of card 1 went out; its warranty ended in 2024
    server.answer(u"GROUP BY BLSTKODU,SERINO"_s, {{1, u"X"_s}}, {u"BLSTKODU"_s, u"SERINO"_s});
    server.answer(u"AS GARANTI FROM SERI_NO"_s, {{QDateTime(QDate(2024, 3, 1), QTime(0, 0))}}, {u"GARANTI"_s});
    server.answer(u"FROM DEGISIM_LOG"_s, {{0}}, {u"SAYI"_s});
}

} // namespace

class TestRolloverDocSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void erpDocumentLines()
    {
        DataModuleFixture f;
        f.start();
        RecordingSqlServer server;
        TNkAdConnection company;
        company.SetDriverName(u"MSSQL"_s);
        company.Params().SetValue(u"Server"_s, u"127.0.0.1"_s);
        company.Params().SetValue(u"Database"_s, u"SIRKET"_s);
        company.Open();
        answerReadings(server);
        f.genel.DBUserName = u"sa"_s;

        NkDevirOrtami ortam;
        ortam.genel = &f.genel;
        ortam.sirketDB = &company;
        NkLayoutSettings layout;
        layout.databaseType = dbtSQLServer;
        ortam.layout = NkDatabaseLayout(layout);
        ortam.programDizini = f.programFolder.path();
        NkDevirSecenekleri options;
        options.Yil = 2025;
        options.SonIslemTarihi = QDate(2024, 12, 31);
        NkDevirSirketi sirket;
        sirket.BLKODU = 1;
        sirket.KODU = u"ABC"_s;
        sirket.KAYNAK_YIL = 2024;
        NkDevirModulu erp = nkBosDevirModulleri().first();
        for (void (NkBelgeDevir::*step)() :
             {&NkBelgeDevir::ServisDevir, &NkBelgeDevir::SiparisDevir, &NkBelgeDevir::SeriNoDevir,
              &NkBelgeDevir::IrsaliyeDevir, &NkBelgeDevir::TeklifDevir, &NkBelgeDevir::CekSenetDevir,
              &NkBelgeDevir::DovizHareketDevir, &NkBelgeDevir::TupSuDevir, &NkBelgeDevir::BasitUretimDevir,
              &NkBelgeDevir::MrpDevir, &NkBelgeDevir::GenelTemizlik, &NkBelgeDevir::DegisimLogTemizle})
            erp.Okuyucular << [step](NkSirketDevir &d) { (NkBelgeDevir(d).*step)(); };
        {
            NkSirketDevir devir(ortam, options, {erp});
            devir.ModulOku(sirket, erp);
        }
        QFile file(f.programFolder.path() + u"Devir.SQL"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        NkTranslateContext sqlServer;
        sqlServer.dialect = NkDialect::SqlServer;
        QStringList written, lines;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                written << QString::fromUtf8(line).trimmed();
        // the change-log batch reaches the server whole, untranslated
        QCOMPARE(written.takeLast(), NkBelgeDevir::DegisimLogIfadesi(true));
        for (const QString &line : std::as_const(written))
            lines << nkTranslateSql(line, sqlServer);
        for (const QString &l : lines)
            qDebug().noquote() << l;
    }
};

MERKAN_TEST_MAIN(TestRolloverDocSql)
#include "tst_rolloverdocsql.moc"
