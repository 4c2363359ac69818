#include "controls/K_MesajU.h"
#include "controls/K_PGFMesajLVU.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The system-messages window and the list message window.
class TestMessageWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemMessageShowsTheTextOnItsLines()
    {
        TK_MesajF window;
        window.Memo1()->appendPlainText(u"left from before"_s);
        window.MesajAyarla(u"Birinci satır\r\nİkinci satır"_s);
        QVERIFY(window.Memo1()->isReadOnly());
        QCOMPARE(window.Memo1()->document()->blockCount(), 2);
        QCOMPARE(window.Memo1()->document()->findBlockByNumber(1).text(), u"İkinci satır"_s);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        window.resize(480, 240);
        QVERIFY(!nkSaveScreenshot(window.grab(), u"system_messages"_s).isEmpty());
    }

    // "Tamam", Esc and Enter close the window and leave the text empty.
    void systemMessageClosesClearing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Tamam") << 0;
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void systemMessageClosesClearing()
    {
        QFETCH(int, how);
        TK_MesajF window;
        window.MesajAyarla(u"Uzun bir mesaj"_s);
        QTimer::singleShot(0, &window, [&] {
            QCOMPARE(window.focusWidget(), window.Memo1());
            if (how == 0)
                QTest::mouseClick(window.findChild<QPushButton *>(u"BtnTamam"_s), Qt::LeftButton);
            else
                QTest::keyClick(window.Memo1(), Qt::Key(how));
        });
        window.exec();
        QVERIFY(window.Memo1()->toPlainText().isEmpty());
        QVERIFY(!window.isVisible());
    }

    void listMessageFillsColumnsAndRows()
    {
        TK_PGFMesajLVF window;
        window.ListeAyarla(u"Uygulama|Kullanılan Sürüm|Gerekli Sürüm"_s,
                           u"ptradedesk7.exe|7.30.01|7.32.01\r\npfledger7.exe|7.14.01\r\nx|1|2|extra"_s, QString(),
                           u"Lütfen güncelleyiniz."_s, u"|"_s, u"\r\n"_s);
        QTreeWidget *list = window.JvListView1();
        QCOMPARE(list->columnCount(), 4);
        QCOMPARE(list->headerItem()->text(0), u"#"_s);
        QCOMPARE(list->headerItem()->text(3), u"Gerekli Sürüm"_s);
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(0), u"1"_s);
        QCOMPARE(list->topLevelItem(0)->text(3), u"7.32.01"_s);
        // fewer values: the last columns stay empty
        QCOMPARE(list->topLevelItem(1)->text(3), QString());
        // more values: kept as sub-items no column shows
        QCOMPARE(list->topLevelItem(2)->text(4), u"extra"_s);
        QCOMPARE(window.Title(), u"Sistem Mesajları"_s);
        QVERIFY(!window.PanelMSG()->isHidden());
        window.resize(520, 300);
        QVERIFY(!nkSaveScreenshot(window.grab(), u"list_message"_s).isEmpty());
    }

    void listMessageLabelSitsInItsFrame()
    {
        TK_PGFMesajLVF window;
        window.ListeAyarla(u"Uygulama|Kullanılan Sürüm|Gerekli Sürüm"_s, u"ptradedesk7.exe|7.30.01|7.32.01"_s,
                           QString(),
                           u"Lütfen güncelleyiniz. Bu programlar güncellenmeden sistem kullanılamaz; güncelleme "
                           "için sistem yöneticinize başvurunuz."_s,
                           u"|"_s, u"\r\n"_s);
        window.resize(520, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto *panel = qobject_cast<const QFrame *>(window.PanelMSG());
        QVERIFY(panel);
        QVERIFY(panel->frameWidth() > 0);
        const QLabel *label = window.LabelMSG();
        QVERIFY(panel->contentsRect().contains(label->geometry()));
        QVERIFY(label->x() > panel->frameWidth());
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(window.rect().contains(panel->geometry()));
        const QWidget *button = window.findChild<QPushButton *>(u"BtnTamam"_s);
        QVERIFY(button->geometry().top() >= panel->geometry().bottom());
        QVERIFY(button->geometry().bottom() < window.height());
        QVERIFY(!nkSaveScreenshot(window.grab(), u"list_message_long"_s).isEmpty());
    }

    void listMessageWithoutMessageHidesItsPanel()
    {
        TK_PGFMesajLVF window;
        window.ListeAyarla(u"A"_s, u"1"_s, u"Başlık"_s, u"   "_s, u"|"_s, u"\r\n"_s);
        QVERIFY(window.PanelMSG()->isHidden());
        QCOMPARE(window.Title(), u"Başlık"_s);
        // a second fill starts afresh
        window.ListeAyarla(u"A|B"_s, u"1|2"_s, QString(), QString(), u"|"_s, u"\r\n"_s);
        QCOMPARE(window.JvListView1()->topLevelItemCount(), 1);
        QCOMPARE(window.JvListView1()->columnCount(), 3);
    }

    void listMessageTamamCancels()
    {
        QGuiApplication::setApplicationDisplayName(u"Merkan"_s);
        TK_PGFMesajLVF window;
        window.ListeAyarla(u"A"_s, u"1"_s, QString(), QString(), u"|"_s, u"\r\n"_s);
        QTimer::singleShot(0, &window, [&] {
            QCOMPARE(window.windowTitle(), u"Merkan"_s);
            QTest::mouseClick(window.findChild<QPushButton *>(u"BtnTamam"_s), Qt::LeftButton);
        });
        QCOMPARE(window.exec(), int(QDialog::Rejected));
    }
};

MERKAN_TEST_MAIN(TestMessageWindows)
#include "tst_messagewindows.moc"
