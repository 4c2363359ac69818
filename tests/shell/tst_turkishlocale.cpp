// The program speaks Turkish: Qt's own buttons and the dates, times and
// numbers its grids show.
#include "controls/NkQtDialogs.h"
#include "core/NkProgramLocale.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/db/NkMemTable.h"
#include "grid/NKRXDBGrid.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTurkishLocale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The other tests depend on the locale set here. When initTestCase fails, Qt Test does not run
    // them, so missing translations show up as this one message and not as a series of wrong
    // captions.
    void initTestCase() { QVERIFY2(nkUseProgramLocale(), "Qt's Turkish translations (qt6-translations-l10n) are missing"); }

    void messageButtonsSayTheTurkishWords_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("information") << int(NkDialogService::Ok) << QStringList{u"Tamam"_s};
        QTest::newRow("question") << int(NkDialogService::Yes | NkDialogService::No)
                                  << QStringList{u"Evet"_s, u"Hayır"_s};
        QTest::newRow("save question") << int(NkDialogService::Yes | NkDialogService::No | NkDialogService::Cancel)
                                       << QStringList{u"Evet"_s, u"Hayır"_s, u"İptal"_s};
    }
    void messageButtonsSayTheTurkishWords()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, captions);
        // The box is built but never executed, so no modal loop starts and its buttons can be read
        // directly.
        const std::unique_ptr<QMessageBox> box = nkMessageBox(u"Merkan"_s, u"Devam etmek istiyor musunuz?"_s,
                                                              NkDialogService::Icon::Question, buttons,
                                                              NkDialogService::Yes, nullptr);
        QStringList shown;
        // Captions may carry an & for the keyboard shortcut, so "&Evet" is compared as "Evet".
        // Both lists are then sorted, because the order of the buttons depends on the platform's
        // layout.
        for (QAbstractButton *button : box->buttons())
            shown << button->text().remove(u'&');
        shown.sort();
        captions.sort();
        QCOMPARE(shown, captions);
    }

    // A grid shows what its fields hold in the Turkish forms.
    void gridShowsTurkishDatesAndNumbers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // The day has no leading zero but the month does, so 8 July gives 8.07.2026. A time stamp
        // also shows its seconds, 14:30 becoming 14:30:00, and an amount takes a decimal comma
        // with no thousands separator.
        QTest::newRow("date") << int(NkDataType::Date) << QVariant(QDate(2026, 7, 8)) << u"8.07.2026"_s;
        QTest::newRow("time stamp") << int(NkDataType::DateTime) << QVariant(QDateTime(QDate(2026, 7, 8), QTime(14, 30)))
                                    << u"8.07.2026 14:30:00"_s;
        QTest::newRow("two-digit day") << int(NkDataType::Date) << QVariant(QDate(2026, 12, 25)) << u"25.12.2026"_s;
        QTest::newRow("amount") << int(NkDataType::Float) << QVariant(1234.5) << u"1234,5"_s;
    }
    void gridShowsTurkishDatesAndNumbers()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        // The table, the source and the grid are declared in this order so that they are destroyed
        // from the grid backwards, each going before what it points to.
        TNkMemTable table;
        table.CreateField(u"DEGER"_s, NkDataType(type));
        table.Open();
        table.Append();
        table.FieldByName(u"DEGER"_s).SetValue(value);
        table.Post();
        NkDataSource source;
        source.SetDataSet(&table);
        TNKRXDBGrid grid;
        grid.SetDataSource(&source);
        grid.show();
        // Asks the model for the display text of the first cell, so the formatted text is checked
        // without reading pixels.
        QCOMPARE(grid.model()->index(0, 0).data().toString(), shown);
    }
};

MERKAN_TEST_MAIN(TestTurkishLocale)
#include "tst_turkishlocale.moc"
