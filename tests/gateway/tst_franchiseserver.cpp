// The franchise export's forms and the head office's replies.
#include "gateway/NkFranchiseSunucu.h"
#include "gateway/TKPGenel.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFranchiseServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void urlEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("kept") << u"AZaz09!$'()*-.@_"_s << u"AZaz09!$'()*-.@_"_s;
        QTest::newRow("blank") << u"a b"_s << u"a+b"_s;
        QTest::newRow("ampersand") << u"p a&b"_s << u"p+a%26b"_s;
        QTest::newRow("form characters") << u"=+%/?#"_s << u"%3d%2b%25%2f%3f%23"_s;
        QTest::newRow("Turkish letters as their one byte") << u"ğüşıöçĞÜŞİÖÇ"_s
                                                            << u"%f0%fc%fe%fd%f6%e7%d0%dc%de%dd%d6%c7"_s;
        QTest::newRow("line break") << u"a\r\nb"_s << u"a%0d%0ab"_s;
        QTest::newRow("outside the code page") << u"€✓"_s << u"%80%3f"_s;
    }
    void urlEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(NkFranchiseSunucu::URLKodla(text), encoded);
    }

    void checkReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("durum");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("log");
        QTest::newRow("send") << u"DURUM=GONDER<br>TARIH_GUN=15<br>TARIH_AY=2<br>TARIH_YIL=2024"_s << u"GONDER"_s
                              << u"15.2.2024"_s << QString();
        QTest::newRow("send, lines") << u"DURUM=GONDER\r\nTARIH_YIL=2024\n"_s << u"GONDER"_s << u"..2024"_s
                                     << QString();
        QTest::newRow("wait") << u"DURUM=BEKLE"_s << QString() << u".."_s << QString();
        QTest::newRow("error") << u"DURUM=ERROR<br>DURUMACIKLAMA=Yok"_s << QString() << u".."_s
                               << u"Franchise sunucu : Yok"_s;
        QTest::newRow("no connection") << u"CONNECTIONERRORConnection refused"_s << QString() << u".."_s
                                       << u"Franchise sunucu ile bağlantı kurulamadı."_s;
        QTest::newRow("nothing") << QString() << QString() << u".."_s << QString();
    }
    void checkReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, durum);
        QFETCH(QString, day);
        QFETCH(QString, log);
        const NkFranchiseSunucu::Kontrol kontrol = NkFranchiseSunucu::KontrolCevabi(reply);
        QCOMPARE(kontrol.durum, durum);
        QCOMPARE(kontrol.gun + u'.' + kontrol.ay + u'.' + kontrol.yil, day);
        QCOMPARE(kontrol.logSatiri, log);
    }

    void uploadReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("log");
        QTest::newRow("ok") << u"DURUM=OK"_s << u"Franchise sunucuya veriler gönderildi."_s;
        QTest::newRow("error") << u"DURUM=ERROR<br>DURUMACIKLAMA=Bozuk belge"_s << u"Franchise sunucu : Bozuk belge"_s;
        QTest::newRow("other") << u"DURUM=BEKLE"_s << QString();
        QTest::newRow("no connection") << u"CONNECTIONERROR"_s << u"Franchise sunucu ile bağlantı kurulamadı."_s;
    }
    void uploadReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, log);
        QCOMPARE(NkFranchiseSunucu::GonderimCevabi(reply), log);
    }

    void dateLiterals_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("literal");
        QTest::newRow("Firebird, quoted") << int(dbtFirebird) << true << QDateTime(QDate(2024, 2, 15), QTime(0, 0))
                                          << u"'15.Feb.2024 0.0.0'"_s;
        QTest::newRow("SQL Server") << int(dbtSQLServer) << false << QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5))
                                    << u"5.Jan.2024 13:4:5"_s;
        QTest::newRow("no date") << int(dbtFirebird) << true << QDateTime() << u"NULL"_s;
        QTest::newRow("the zero date") << int(dbtFirebird) << true << QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                                       << u"NULL"_s;
    }
    void dateLiterals()
    {
        QFETCH(int, engine);
        QFETCH(bool, quote);
        QFETCH(QDateTime, value);
        QFETCH(QString, literal);
        QCOMPARE(TKPGenel::SQLTarihCevir(TDatabaseType(engine), quote, u"NULL"_s, value), literal);
    }

    void uploadBody()
    {
        const NkFranchiseSunucu::Ayar ayar{u"http://merkez"_s, u"Şube 1"_s, u"a&b c"_s};
        const QString document = u"<NKPLFC>ğ</NKPLFC>"_s;
        const QByteArray body = NkFranchiseSunucu::GonderimGovdesi(ayar, document);
        const QString base64 = QString::fromLatin1(document.toUtf8().toBase64());
        QCOMPARE(body, (u"komut=stoksatis&username=%deube+1&password=a%26b+c&xmldata="_s
                        + NkFranchiseSunucu::URLKodla(base64.toLatin1()))
                           .toUtf8());
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromPercentEncoding(body.mid(body.indexOf("xmldata=") + 8))),
                 document.toUtf8());
        QCOMPARE(ayar.adres(), u"http://merkez/xmlservice.php"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestFranchiseServer)
#include "tst_franchiseserver.moc"
