// The administrator store's list: rows by name, the drop-down value editors
// by type, "Tamam" writing the values back, the defaults removing the file,
// and the application key hook that opens the list.
#include "controls/NkPopupU.h"
#include "controls/PopupFormU.h"
#include "core/files/NkAdminStore.h"
#include "formkit/K_AdminStoreListU.h"
#include "formkit/NkAdminStoreKeys.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"
#include "ui_K_AdminStoreListU.h"

#include <QKeyEvent>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Each test gets a fresh store with three items of different types, bound to the members below.
// The list edits a table of its own, and the members change when the dialog is accepted.
class TestAdminStoreList : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TNkAdminStore> m_store;
    // The store is given the addresses of these three members, so they must outlive it; the tests
    // read them directly to see what was written back.
    QString m_text = u"ilk"_s;
    bool m_flag = true;
    qint32 m_number = 5;

    // Collects one field from all rows in table order. It leaves the table at its end, so a test
    // has to call goTo before it edits a row.
    QStringList column(TK_AdminStoreListF &list, const QString &field)
    {
        QStringList values;
        for (list.Table().First(); !list.Table().Eof(); list.Table().Next())
            values << list.Table().FieldByName(field).AsString();
        return values;
    }

    // A failed QVERIFY here returns from this helper alone; the calling test is marked as failed
    // but runs on.
    void goTo(TK_AdminStoreListF &list, const QString &name)
    {
        QVERIFY(list.Table().Locate(u"NAME"_s, name));
    }

private Q_SLOTS:
    // The file name is set before the items are added, as a saved value is read when its item is
    // added. The names are given unsorted and in mixed case, so that the expected order ALFA,
    // ORTA, ZETA shows both the sorting and the change to upper case.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dialogs = ScriptedDialogs::install();
        m_store = std::make_unique<TNkAdminStore>();
        m_store->SetFileName(m_dir->filePath(u"AdminStore.nkf"_s));
        m_text = u"ilk"_s;
        m_flag = true;
        m_number = 5;
        m_store->AddStoreItem(u"zeta"_s, u"Metin"_s, &m_text, auVtString);
        m_store->AddStoreItem(u"ALFA"_s, u"Anahtar"_s, &m_flag, auVtBoolean);
        m_store->AddStoreItem(u"ORTA"_s, u"Sayı"_s, &m_number, auVtInteger);
    }
    void cleanup()
    {
        // The store goes first, while the folder holding its file still exists.
        m_store.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    void rowsByName()
    {
        TK_AdminStoreListF list(*m_store);
        QCOMPARE(list.windowTitle(), u"TORMELIN Admin Ayarları"_s);
        QCOMPARE(column(list, u"NAME"_s), QStringList({u"ALFA"_s, u"ORTA"_s, u"ZETA"_s}));
        QCOMPARE(column(list, u"VALUE"_s), QStringList({u"True"_s, u"5"_s, u"ilk"_s}));
        QCOMPARE(column(list, u"VARTYPE_STR"_s), QStringList({u"Boolean"_s, u"Integer"_s, u"String"_s}));
        QCOMPARE(column(list, u"ACIKLAMA"_s), QStringList({u"Anahtar"_s, u"Sayı"_s, u"Metin"_s}));
    }

    void editorsByType()
    {
        TK_AdminStoreListF list(*m_store);
        list.show();
        goTo(list, u"ALFA"_s);
        // With an empty start text the editor shows the row's present value, here True. One click
        // on the other radio button both stores the value and closes the popup.
        list.DegerDuzenle({});
        QCOMPARE(list.Popup().GetPanel(), list.Form().PanelBoolean);
        QVERIFY(list.Form().RadioTrue->isChecked());
        list.Form().RadioFalse->click();
        QVERIFY(!list.Popup().GetPanel());
        QCOMPARE(list.Table().FieldByName(u"VALUE"_s).AsString(), u"False"_s);

        goTo(list, u"ZETA"_s);
        // The start text replaces the present value "ilk" and leaves the cursor behind it, so
        // inserting "yz" gives "xyz". Closing the popup window stores the text.
        list.DegerDuzenle(u"x"_s);
        QCOMPARE(list.Form().MemoValue->toPlainText(), u"x"_s);
        list.Form().MemoValue->insertPlainText(u"yz"_s);
        list.Popup().Window()->close();
        QCOMPARE(list.Table().FieldByName(u"VALUE"_s).AsString(), u"xyz"_s);

        goTo(list, u"ORTA"_s);
        // The number editor starts from the text 7 instead of the stored 5, and Return is what
        // stores it and closes the popup.
        list.DegerDuzenle(u"7"_s);
        QCOMPARE(list.Form().EditNumber->value(), 7.0);
        QTest::keyClick(list.Form().EditNumber, Qt::Key_Return);
        QVERIFY(!list.Popup().GetPanel());
        QCOMPARE(list.Table().FieldByName(u"VALUE"_s).AsString(), u"7"_s);

        // The handler is attached after the edits, so it records what accepting the dialog
        // reports. The changes come in row order, not in the order of editing. The old value is a
        // real boolean, which QVariant prints as "true", while the new one is the table's text
        // "False".
        QStringList changes;
        m_store->OnStoreChangeValue = [&](TNkStoreCollectionItem &item, const QVariant &before, const QVariant &after) {
            changes << item.Name() + u':' + before.toString() + u'>' + after.toString();
        };
        list.ButtonTamamClick();
        QCOMPARE(list.result(), int(QDialog::Accepted));
        QCOMPARE(changes, QStringList({u"ALFA:true>False"_s, u"ORTA:5>7"_s, u"ZETA:ilk>xyz"_s}));
        QVERIFY(!m_flag);
        QCOMPARE(m_number, 7);
        QCOMPARE(m_text, u"xyz"_s);

        // a new run reads what was saved
        QString text;
        // Starts as true, so that false afterwards can come from nowhere but the file. The item is
        // now added as ZETA where the first store was given "zeta", and the saved value is still
        // found.
        bool flag = true;
        TNkAdminStore again;
        again.SetFileName(m_store->FileName());
        again.AddStoreItem(u"ZETA"_s, {}, &text, auVtString);
        again.AddStoreItem(u"ALFA"_s, {}, &flag, auVtBoolean);
        QCOMPARE(text, u"xyz"_s);
        QVERIFY(!flag);
    }

    // Answering No must leave the file alone. Answering Yes deletes it and closes the list as
    // rejected, so that no edited values are written back, and the request to restart is the last
    // message shown.
    void defaultsRemoveTheFile()
    {
        m_store->Save();
        QVERIFY(QFile::exists(m_store->FileName()));
        TK_AdminStoreListF list(*m_store);
        m_dialogs->answer(NkDialogService::No);
        list.ButtonVarsayilanClick();
        QVERIFY(QFile::exists(m_store->FileName()));
        m_dialogs->answer(NkDialogService::Yes);
        list.ButtonVarsayilanClick();
        QVERIFY(!QFile::exists(m_store->FileName()));
        QCOMPARE(list.result(), int(QDialog::Rejected));
        QCOMPARE(m_dialogs->texts().last(), u"Ayarların geçerli olabilmesi için programı yeniden başlatınız."_s);
        QVERIFY(m_dialogs->texts().contains(u"Varsayılan değerler yüklenecektir.\r\nDevam etmek istiyor musunuz?"_s));
    }

    // The modifiers are written in the fixed order Shift, Ctrl, Alt. A modifier pressed without
    // another key gives an empty text, so it cannot match a shortcut.
    void shortcutTexts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the store's key") << int(Qt::Key_A)
                                         << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
                                         << u"Shift+Ctrl+Alt+A"_s;
        QTest::newRow("a letter") << int(Qt::Key_Q) << 0 << u"Q"_s;
        QTest::newRow("a shifted letter") << int(Qt::Key_Q) << int(Qt::ShiftModifier) << u"Shift+Q"_s;
        QTest::newRow("a lone modifier") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << QString();
    }
    void shortcutTexts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(NkAdminStoreKeys::ShortcutText(event), expected);
    }

    // The opener is replaced by a counter, so no dialog is shown and the test can tell exactly how
    // often the list would have opened. Keys go to the window handle and not to a widget, so they
    // travel through the application like real key presses.
    void accessWordOpensTheList()
    {
        new NkAdminStoreKeys(*m_store);
        int opened = 0;
        m_store->ListOpener = [&](TNkAdminStore &) { ++opened; };
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Qt's key codes for the letters A to Z equal their upper-case character codes, hence the
        // conversion; 'q' is sent as Key_Q.
        const auto type = [&](const QString &word) {
            for (const QChar c : word)
                QTest::keyClick(window.windowHandle(), Qt::Key(c.toUpper().unicode()));
        };
        const auto storeKey = [&] {
            QTest::keyClick(window.windowHandle(), Qt::Key_A,
                            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        };
        // a wrong letter ends the typing; the word alone then does nothing
        storeKey();
        type(u"qx"_s);
        type(TNkAdminStore::ShortCutPass());
        QCOMPARE(opened, 0);
        storeKey();
        type(TNkAdminStore::ShortCutPass());
        QCOMPARE(opened, 1);
        // Typing the word does more than open the list: it also leaves the store in administrator
        // mode.
        QVERIFY(m_store->AdminModu());
    }
};

MERKAN_TEST_MAIN(TestAdminStoreList)
#include "tst_adminstorelist.moc"
