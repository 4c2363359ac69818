#include "core/cipher/NkLineCipher.h"
#include "gateway/NkGatewayNames.h"
#include "gateway/NkGatewayRequest.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(NkGatewayRule)

class TestGatewayRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalises_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("items") << u"A=1^MB=2"_s << u"A=1\r\nB=2\r\n"_s;
        QTest::newRow("trailing separator") << u"EVENT^MX=1^M"_s << u"EVENT\r\nX=1\r\n\r\n"_s;
        QTest::newRow("mixed breaks") << u"A\rB\nC\r\nD"_s << u"A\r\nB\r\nC\r\nD\r\n"_s;
        QTest::newRow("empty items kept") << u"A^M^MB"_s << u"A\r\n\r\nB\r\n"_s;
        QTest::newRow("separator and break") << u"A^M\r\nB"_s << u"A\r\n\r\nB\r\n"_s;
        QTest::newRow("lower-case marker is text") << u"A^mB"_s << u"A^mB\r\n"_s;
    }

    void normalises()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        QCOMPARE(NkGatewayRequest::Normalise(text), normalised);
        const QString key = NkLineCipher::protocolKey();
        QCOMPARE(NkGatewayRequest::FromLine(NkLineCipher::encipher(text, key), key), normalised);
    }

    void readsItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("first item") << u"USERNAME"_s << u"ali"_s;
        QTest::newRow("value with =") << u"PASSWORD"_s << u"a=b"_s;
        QTest::newRow("empty value") << u"CLIENTID"_s << QString();
        QTest::newRow("missing") << u"PROGRAM"_s << QString();
        QTest::newRow("name is exact") << u"USER"_s << QString();
        QTest::newRow("first of two") << u"EXENAME"_s << u"one.exe"_s;
    }

    void readsItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        const QString text = NkGatewayRequest::Normalise(
            u"USERNAME=ali^MPASSWORD=a=b^MCLIENTID=^MEXENAME=one.exe^MEXENAME=two.exe"_s);
        QCOMPARE(NkGatewayRequest::Item(text, name), value);
    }

    void dispatches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NkGatewayRule>("rule");
        QTest::newRow("USERNAME anywhere") << u"X=1^MUSERNAME=a"_s << NkGatewayRule::Login;
        QTest::newRow("event holding USERNAME") << u"EVENT^MUSERNAME=a"_s << NkGatewayRule::Login;
        QTest::newRow("username in lower case") << u"EVENT^Musername=a"_s << NkGatewayRule::Event;
        QTest::newRow("event") << u"EVENT^MALICI="_s << NkGatewayRule::Event;
        QTest::newRow("offline send") << u"STARTOFFLINESEND"_s << NkGatewayRule::StartOfflineSend;
        QTest::newRow("package") << u"OFFLINEDBGONDER^MDBDOSYA=1"_s << NkGatewayRule::OfflinePackage;
        QTest::newRow("delete") << u"DOSYASIL=/tmp/a.zip"_s << NkGatewayRule::DeleteFile;
        QTest::newRow("delete without =") << u"DOSYASIL"_s << NkGatewayRule::Unknown;
        QTest::newRow("address") << u"GETREMOTEIP"_s << NkGatewayRule::RemoteIp;
        QTest::newRow("ping") << u"PING."_s << NkGatewayRule::Ping;
        QTest::newRow("ping without point") << u"PING"_s << NkGatewayRule::Unknown;
        QTest::newRow("sms") << u"SENDLOGINSMS"_s << NkGatewayRule::LoginSms;
        QTest::newRow("prefix not at start") << u" PING."_s << NkGatewayRule::Unknown;
        QTest::newRow("case matters") << u"ping."_s << NkGatewayRule::Unknown;
        QTest::newRow("empty") << QString() << NkGatewayRule::Unknown;
    }

    void dispatches()
    {
        QFETCH(QString, text);
        QFETCH(NkGatewayRule, rule);
        QCOMPARE(nkGatewayRule(NkGatewayRequest::Normalise(text)), rule);
    }

    void peerNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filePart");
        QTest::addColumn<bool>("plain");
        QTest::newRow("bare") << u"pTradeDesk7.exe"_s << u"pTradeDesk7.exe"_s << true;
        QTest::newRow("windows path") << u"C:\\Prg\\ptradedesk7.exe"_s << u"ptradedesk7.exe"_s << false;
        QTest::newRow("slash path") << u"erp/ptradedesk7.exe"_s << u"ptradedesk7.exe"_s << false;
        QTest::newRow("mixed") << u"a\\b/c.exe"_s << u"c.exe"_s << false;
        QTest::newRow("dots") << u"..exe"_s << u"..exe"_s << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }

    void peerNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, filePart);
        QFETCH(bool, plain);
        QCOMPARE(nkFileNamePart(name), filePart);
        QCOMPARE(nkIsPlainName(name), plain);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGatewayRequest)
#include "tst_gatewayrequest.moc"
