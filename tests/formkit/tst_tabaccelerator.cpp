// Accelerators of tab captions: the first usable character not used before.
#include "formkit/NkTabAccelerator.h"
#include "tests/support/TestMain.h"

using namespace Qt::StringLiterals;

class TestTabAccelerator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void captions_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("second sheet skips the used G")
            << QStringList{u"Genel"_s, u"Gelişmiş"_s} << QStringList{u"&Genel"_s, u"G&elişmiş"_s};
        QTest::newRow("case does not matter")
            << QStringList{u"Genel"_s, u"genel"_s} << QStringList{u"&Genel"_s, u"g&enel"_s};
        QTest::newRow("blank and A are skipped")
            << QStringList{u" Adres"_s, u"Ayar"_s} << QStringList{u" A&dres"_s, u"A&yar"_s};
        QTest::newRow("Turkish letters are skipped")
            << QStringList{u"Çek"_s, u"Şube"_s, u"İlçe"_s} << QStringList{u"Ç&ek"_s, u"Ş&ube"_s, u"İ&lçe"_s};
        QTest::newRow("the last character is taken even when used")
            << QStringList{u"Ek"_s, u"Ee"_s} << QStringList{u"&Ek"_s, u"E&e"_s};
        QTest::newRow("nothing usable: mark at the end")
            << QStringList{u"Aa"_s, u"Ç"_s} << QStringList{u"Aa&"_s, u"Ç&"_s};
        QTest::newRow("one character is not remembered")
            << QStringList{u"X"_s, u"Xy"_s} << QStringList{u"&X"_s, u"&Xy"_s};
    }
    void captions()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, expected);
        QString used;
        QStringList marked;
        for (const QString &caption : captions)
            marked << nkTabAccelerator(caption, used);
        QCOMPARE(marked, expected);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestTabAccelerator)
#include "tst_tabaccelerator.moc"
