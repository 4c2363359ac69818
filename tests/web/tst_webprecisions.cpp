#include "core/text/NkFloatFormat.h"
#include "tests/support/TestMain.h"
#include "tests/web/LoginSite.h"
#include "web/NkWebPage.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWUserSession.h"
#include "web/OIIW_LoginU.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// In place of the work-centre page: one amount in the six formats the
// session took from the company year's AYAR row, as the pages show amounts.
class TutarSayfasi : public NkWebPage
{
public:
    explicit TutarSayfasi(NkWebSession &session) : NkWebPage(session, TOIIW_LoginF::IsMerkezleriSayfasi)
    {
        NkWebControl *label = AddControl(NkWebControl::Kind::Label, u"TUTARLAR"_s);
        label->SetBounds(20, 20, 900, 30);
        const TOIIWUserSession *user = TOIIWUserSession::Current();
        QStringList shown;
        // The order of this list fixes the order of the amounts in the label, and so in the
        // expected texts below.
        for (const THassasiyet *each : {&user->ParaHassasiyeti, &user->DovizHassasiyeti, &user->KurHassasiyeti,
                                        &user->StokFiyatHassasiyeti, &user->MiktarHassasiyeti, &user->Birim2Hassasiyeti})
            shown << nkFormatFloat(each->GosterimFormati, -1234.56789);
        label->SetText(shown.join(u" | "_s));
    }
};

} // namespace

// Test columns carry the struct inside a QVariant; the macro has to stand at global scope, before
// the first use of the type as a column.
Q_DECLARE_METATYPE(AyarHassasiyetleri)

// The precisions of the company year entered decide how the pages show amounts.
class tst_webprecisions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        nkWebSayfaKaydet(TOIIW_LoginF::IsMerkezleriSayfasi, [](NkWebSession &session) { return std::make_unique<TutarSayfasi>(session); });
    }

    void amountsShownWithTheYearsPrecisions_data()
    {
        QTest::addColumn<AyarHassasiyetleri>("precisions");
        QTest::addColumn<QString>("shown");
        // A precision of 0 rounds -1234.56789 to -1.235: the dot groups thousands and no decimal
        // mark is left.
        QTest::newRow("two to six places") << AyarHassasiyetleri{2, 4, 6, 3, 1, 0}
                                           << u"-1.234,57 | -1.234,5679 | -1.234,567890 | -1.234,568 | -1.234,6 | -1.235"_s;
        QTest::newRow("none to ten places") << AyarHassasiyetleri{0, 2, 4, 5, 3, 10}
                                            << u"-1.235 | -1.234,57 | -1.234,5679 | -1.234,56789 | -1.234,568 | -1.234,5678900000"_s;
        // Twelve is held to ten places, so the first amount ends after ten decimals.
        QTest::newRow("beyond ten places") << AyarHassasiyetleri{12, 1, 1, 1, 1, 1}
                                           << u"-1.234,5678900000 | -1.234,6 | -1.234,6 | -1.234,6 | -1.234,6 | -1.234,6"_s;
    }
    void amountsShownWithTheYearsPrecisions()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(AyarHassasiyetleri, precisions);
        YearDatabases year;
        LoginSite site;
        // The precisions must be in place before Enter, because the session takes its formats from
        // the year it enters.
        year.Prepare(precisions);
        QCOMPARE(site.Enter().body, QByteArray(R"({"location":"/$/page"})"));
        const QString page = site.Page();
        const auto label = QRegularExpression(u"<span [^>]*id=\"TUTARLAR\"[^>]*>([^<]*)</span>"_s).match(page);
        QVERIFY2(label.hasMatch(), qPrintable(page));
        QTEST(label.captured(1), "shown");
    }
};

MERKAN_TEST_MAIN(tst_webprecisions)
#include "tst_webprecisions.moc"
