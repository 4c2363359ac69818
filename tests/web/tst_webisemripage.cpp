// The work-centre page over HTTP on a working year of the private server:
// what "Giriş Yap" opens, and the work centres a request may choose.
#include "tests/support/TestMain.h"
#include "tests/web/IsMerkeziTestVerisi.h"
#include "tests/web/LoginSite.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_webisemripage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        m_year = std::make_unique<YearDatabases>();
        m_site = std::make_unique<LoginSite>();
        m_year->Prepare();
        m_year->Fill(isMerkeziVerisi + isMerkeziSayfaVerisi);
    }
    void cleanup()
    {
        m_site.reset();
        m_year.reset();
    }

    void entersWithTheUsersWorkCentres()
    {
        QCOMPARE(m_site->Enter().body, QByteArray(R"({"location":"/$/page"})"));
        const QString page = m_site->Page();
        QVERIFY2(page.contains(u"Adı Soyadı : Ali Yılmaz&lt;script&gt;x()&lt;/script&gt; - (IM1 - Kesim)"_s), qPrintable(log() + page.left(3000)));
        QVERIFY(page.contains(u"IM2 - &lt;b&gt;Boya&lt;/b&gt;"_s));
        QVERIFY(!page.contains(u"IM3"_s));
    }

    // A key outside the page's list changes nothing; one of the list is taken.
    void chosenWorkCentreMustBeListed()
    {
        m_site->Enter();
        m_site->Page();
        m_site->Call("OnIsMerkeziSec", "&DATA=3");
        QVERIFY(m_site->Page().contains(u"(IM1 - Kesim)"_s));
        m_site->Call("OnIsMerkeziSec", "&DATA=1%20OR%201=1");
        QVERIFY(m_site->Page().contains(u"(IM1 - Kesim)"_s));
        m_site->Call("OnIsMerkeziSec", "&DATA=2");
        QVERIFY(m_site->Page().contains(u"(IM2 - &lt;b&gt;Boya&lt;/b&gt;)"_s));
    }

private:
    QString log() const
    {
        QFile file(m_year->program + u"Settings/Ini/WebLog/Web_"_s + QDate::currentDate().toString(u"yyyyMM"_s) + u".Log"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::unique_ptr<YearDatabases> m_year;
    std::unique_ptr<LoginSite> m_site;
};

MERKAN_TEST_MAIN(tst_webisemripage)
#include "tst_webisemripage.moc"
