#include "core/datamodule/D_Genel.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "formkit/NkGenelUi.h"
#include "shell/AnaFormU.h"
#include "shell/K_FiltreFormU.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/TestMain.h"
#include "ui_K_FiltreFormU.h"

#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBusyForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void busyBeginShowsTheMainFormsBusyWindowAndEndHidesIt_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default text") << QString() << u"Lütfen Bekleyiniz..."_s;
        QTest::newRow("caller's text") << u"Aktarılıyor..."_s << u"Aktarılıyor..."_s;
    }
    void busyBeginShowsTheMainFormsBusyWindowAndEndHidesIt()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        StartupFixture f;
        TD_Genel data;
        TAnaF main;
        auto *busy = qobject_cast<TK_FiltreFormF *>(main.GenelCmp->FiltreForm.data());
        QVERIFY(busy);
        QVERIFY(busy->windowFlags().testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
        QVERIFY(busy->Animasyon()->isValid());
        QWidget work;
        work.show();
        NkGenelUi(*main.GenelCmp).FFormFiltreBasla(&work, nullptr, given);
        QVERIFY(busy->isVisible());
        QVERIFY(!work.isEnabled());
        QCOMPARE(busy->Form().RxLabel1->text(), shown);
        QVERIFY(busy->Form().Gauge1->isHidden());
        QCOMPARE(busy->Animasyon()->state(), QMovie::Running);
        QCOMPARE(busy->frameGeometry().center(), busy->screen()->geometry().center());
        NkGenelUi(*main.GenelCmp).FFormFiltreBitir(&work, nullptr);
        QVERIFY(!busy->isVisible());
        QVERIFY(work.isEnabled());
    }
};

MERKAN_TEST_MAIN(TestBusyForm)
#include "tst_busyform.moc"
