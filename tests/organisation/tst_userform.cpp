// The user form over the data module on a fresh company database, its
// pictures in a file database of its own, and the rights editor it opens.
#include "organisation/K_PersonelU.h"
#include "ui_K_PersonelU.h"

#include "controls/NKAlphaControl.h"
#include "controls/NkDBDosya.h"
#include "core/db/NkAdQuery.h"
#include "formkit/NkFormRegistry.h"
#include "gateway/NkGatewayServer.h"
#include "grid/NKRXDBGrid.h"
#include "organisation/A_PersonelAramaU.h"
#include "organisation/A_SirketAramaU.h"
#include "organisation/NkOrganizasyonFormlari.h"
#include "organisation/rights/RightsEditorLinks.h"
#include "organisation/rights/RightsForms.h"
#include "organisation/rights/TK_PersonelYetkiF.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/gateway/GatewayFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Picture = NkUserFormLink::Picture;

// The user form over a fresh company database whose file database is made
// by the creation scripts, shown active so its shortcuts answer.
struct UserCard
{
    // Members are destroyed in reverse order, so the form goes before the picture files and these
    // before the fixture whose database and settings they were opened with.
    DataModuleFixture f;
    TNkDBResDosya files;
    std::unique_ptr<TK_PersonelF> form;

    // The order matters: the databases and the data folder come first, then the picture database
    // is created and opened, then the module is given it. The form comes last because it is built
    // on the opened files.
    UserCard()
    {
        f.start();
        f.createDatabasesForReal();
        QVERIFY(QDir().mkpath(f.dataFolder()));
        const QString path = f.dataFolder() + u"DOSYA.FDB"_s;
        f.module->VeritabaniOlustur(path, {}, {}, u"dosyadb"_s, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
        files.Open(f.module->Sirket_DB, &f.genel, true, path);
        // The cases compare the size of the shown picture with the size of the file they chose, so
        // pictures must not be cropped on the way in.
        files.DoCropImage = false;
        f.module->ResimDeposu = &files;
        form = std::make_unique<TK_PersonelF>(files);
    }
    // The form goes while its files are still open. The module's pointer is cleared next, because
    // it points to a member of this struct that is about to end, and only then are the files
    // closed.
    ~UserCard()
    {
        form.reset();
        f.module->ResimDeposu = nullptr;
        files.Close();
    }
    Ui::TK_PersonelF &ui() const { return form->Form(); }
    bool show() const
    {
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }
    // Selecting everything first makes the typed text replace the old value instead of adding to
    // it. The Tab at the end leaves the edit, as a user would on finishing a field.
    void type(QLineEdit *edit, const QString &text) const
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Sent to the form and not to the focused edit, so this is for shortcuts; text goes through
    // type().
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(form.get(), key, modifiers);
    }
    // A user row of its own; the form's dataset re-read to show it.
    qint64 user(const QString &name, int aktif)
    {
        // The first user gets 101, the second 102. The number comes from the row count, so users
        // must not be deleted between two calls: with 101 gone and 102 left, the next would be 102
        // again.
        const qint64 kod = f.scalar(u"SELECT COUNT(*) FROM PERSONEL"_s).toLongLong() + 101;
        f.exec(u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) "
               "VALUES (%1, '%2', 'Test', '%2', 'x', %3)"_s.arg(kod).arg(name).arg(aktif));
        // The row was inserted past the dataset, which shows it only after being reopened. Locate
        // then leaves the new user current, so the user added last is the one the form shows
        // unless a case moves away.
        f.module->Personel_Ds->Close();
        f.module->Personel_Ds->Open();
        f.module->Personel_Ds->Locate(u"BLKODU"_s, kod);
        return kod;
    }
    QString picturePath(const QString &name, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // QImage picks the file format from the suffix of the name, so names ending in bmp, jpg or
        // jpeg give the cases real files of those kinds.
        const QString path = f.programFolder.filePath(name);
        image.save(path);
        return path;
    }
    // Counts the records kept under one picture name, such as KP_PERSON1_101 for the photo of user
    // 101. After a replacement it must be 1 and not 2.
    int stored(const QString &prefix, qint64 kod) { return files.GetRecordCount(prefix + QString::number(kod)); }
    // A box without a picture gives an empty size, which is how the cases recognise a removed one.
    QSize shown(Picture picture) const
    {
        return static_cast<QLabel *>(form->Image(picture))->pixmap().size();
    }
};

// Runs the work on the modal dialog that the next statement opens.
template <class Dialog> void onModal(std::function<void(Dialog &)> work)
{
    // The opening statement blocks until its dialog closes, so the work is queued beforehand and
    // runs inside the dialog's own event loop. Nothing between this call and the opening may
    // process events, or the timer fires with no dialog there. The work has to close the dialog,
    // or the opening statement doesn't return.
    QTimer::singleShot(0, [work] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<Dialog *>(modal)) {
            work(*dialog);
            return;
        }
        QFAIL(modal ? qPrintable(u"another dialog is modal: "_s + QString::fromLatin1(modal->metaObject()->className()))
                    : "no modal dialog");
    });
}

// A press the button's repeat guard lets through however soon it follows the last.
void press(TsBitBtnNK *button)
{
    button->LatestClickTime = 0;
    button->click();
}

// A picture button pressed with this file chosen in its dialog.
void choose(UserCard &c, TsBitBtnNK *button, const QString &path)
{
    // Stands in for the file dialog and stays in place after the press, so a later press that asks
    // for a file gets this path again until another is set.
    c.form->OpenPictureDialog1 = [path] { return path; };
    press(button);
}

// The form in which a saved password is expected in USERPWD: the digest of the text's Latin-1
// bytes as 32 uppercase hex digits.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace

// Messages are recorded by the fixture's dialog service instead of being shown. Its texts() grows
// until clear(), so a count in a later step includes the earlier messages, and answer() sets the
// reply before the question comes up.
class TestUserForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }

    // One continuous session: an incomplete entry, its completion, a duplicate user name and
    // closing with a change. Each stage starts from the state the one before left, so the steps
    // can't be reordered.
    void userEnteredThroughTheForm()
    {
        UserCard c;
        QVERIFY(c.show());
        QCOMPARE(c.f.module->PersonelForm, static_cast<NkUserFormLink *>(c.form.get()));
        QCOMPARE(QApplication::focusWidget(), c.ui().EditAdi);

        c.key(Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(c.f.module->Personel_Ds->State(), NkDataSetState::Insert);
        QVERIFY(c.ui().DBCheckAKTIF->isChecked());
        c.ui().EditAdi->setFocus();
        QTest::keyClicks(c.ui().EditAdi, u"Ayse"_s);
        // Enter moves on to the surname, which is then left empty on purpose so that the first
        // attempt to save is refused.
        QTest::keyClick(c.ui().EditAdi, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c.ui().EditSoyadi);
        c.type(c.ui().EditUserName, u"ayse"_s);
        c.type(c.ui().EditPassword, u"gizli"_s);

        // the module's check names the field and focuses its edit
        c.key(Qt::Key_F2, Qt::AltModifier);
        QCOMPARE(c.f.dialogs->texts(), QStringList{u"Eksik/Geçersiz bilgi girişi : Soyadı"_s});
        QCOMPARE(lastFocused(*c.f.dialogs), u"EditSoyadi"_s);
        // The refusal leaves the dataset inserting, so what was typed is kept and only the surname
        // has to be added.
        QCOMPARE(c.f.module->Personel_Ds->State(), NkDataSetState::Insert);

        c.type(c.ui().EditSoyadi, u"Kaya"_s);
        c.type(c.ui().DBEditE_MAIL, u"ayse@example.com"_s);
        // The address and the birth date are on the second page, and an edit on a hidden page
        // can't take the focus that type() gives it.
        c.ui().PageControl1->setCurrentIndex(1);
        c.type(c.ui().DBEditADRESI, u"Moda Cad. 1"_s);
        c.type(c.ui().DBEditDOGUM_TARIHI, u"1990-03-15"_s);
        c.key(Qt::Key_F2, Qt::AltModifier);
        // Still the one message of the refused attempt: the successful save adds none.
        QCOMPARE(c.f.dialogs->texts().size(), 1);
        QCOMPARE(c.f.module->Personel_Ds->State(), NkDataSetState::Browse);
        const qint64 kod = c.f.scalar(u"SELECT BLKODU FROM PERSONEL WHERE USERNAME='ayse'"_s).toLongLong();
        QVERIFY(kod > 0);
        // No WHERE is needed while this is the only user. In SQL a NULL among the joined columns
        // makes the whole text NULL, so one comparison also proves that none of the five was left
        // unset.
        QCOMPARE(c.f.scalar(u"SELECT ADI || '|' || SOYADI || '|' || AKTIF || '|' || E_MAIL || '|' || ADRESI "
                            "FROM PERSONEL"_s)
                     .toString(),
                 u"Ayse|Kaya|1|ayse@example.com|Moda Cad. 1"_s);
        QCOMPARE(c.f.scalar(u"SELECT USERPWD FROM PERSONEL"_s).toString(), md5(u"gizli"_s));
        QCOMPARE(c.f.scalar(u"SELECT DOGUM_TARIHI FROM PERSONEL"_s).toDateTime().date(), QDate(1990, 3, 15));
        QCOMPARE(c.ui().DBEditBLKODU->text(), QString::number(kod));
        c.ui().PageControl1->setCurrentIndex(0);
        QVERIFY(!nkSaveScreenshot(c.form->grab(), u"TK_PersonelF"_s).isEmpty());

        // a second user under the same name is refused by the module
        c.f.dialogs->clear();
        c.key(Qt::Key_F2, Qt::ControlModifier);
        for (auto [edit, text] : {std::pair{c.ui().EditAdi, u"Can"_s}, {c.ui().EditSoyadi, u"Er"_s},
                                  {c.ui().EditUserName, u"ayse"_s}, {c.ui().EditPassword, u"x"_s}})
            c.type(edit, text);
        c.key(Qt::Key_F2, Qt::AltModifier);
        QCOMPARE(c.f.dialogs->texts(), QStringList{u"Bu kullanıcı adı daha önce kaydedilmiş"_s});
        // F3 gives up the refused entry. The dataset must be back to browsing with one user
        // stored, or the closing question below would be about this entry and not about the
        // changed surname.
        c.key(Qt::Key_F3);
        QCOMPARE(c.f.module->Personel_Ds->State(), NkDataSetState::Browse);
        QCOMPARE(c.f.scalar(u"SELECT COUNT(*) FROM PERSONEL"_s).toInt(), 1);

        // closing with a change asks; Cancel keeps the form, No drops the change
        c.f.dialogs->clear();
        c.type(c.ui().EditSoyadi, u"Demir"_s);
        c.f.dialogs->answer(NkDialogService::Cancel);
        c.key(Qt::Key_Escape);
        QCOMPARE(c.f.dialogs->texts(), QStringList{u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s});
        QVERIFY(c.form->isVisible());
        // The same key with a different answer: after Cancel the form was still open with its
        // change, and now it closes and the stored surname is the old one.
        c.f.dialogs->answer(NkDialogService::No);
        c.key(Qt::Key_Escape);
        QVERIFY(!c.form->isVisible());
        QCOMPARE(c.f.scalar(u"SELECT SOYADI FROM PERSONEL"_s).toString(), u"Kaya"_s);
        QCOMPARE(c.f.module->PersonelForm, nullptr);
    }

    // The menu opens it by its class name, prepared as every form is.
    void openedByClassName()
    {
        UserCard c;
        // Makes the class name known together with the picture files the form needs, so it has to
        // come before FormAc.
        nkPersonelFormunuKaydet(c.files);
        QPointer<QWidget> opened;
        FormAc(u"TK_PersonelF"_s, opened, false);
        // Takes over the opened form. Being declared after c it is destroyed before c, while the
        // picture files and the module are still there.
        std::unique_ptr<QWidget> owner(opened.data());
        auto *form = qobject_cast<TK_PersonelF *>(opened.data());
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"Kullanıcı Kayıtları"_s);
        QCOMPARE(form->Form().DsPrior->shortcut(), QKeySequence(Qt::Key_PageUp));
        QCOMPARE(form->Form().DsPost->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F2));
        QCOMPARE(form->Form().Yetkiler->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(c.f.module->PersonelForm, static_cast<NkUserFormLink *>(form));
    }

    // "Personel Bul" (F5) moves the form to the user chosen in the search.
    void personnelSearchLocatesTheUser()
    {
        UserCard c;
        c.user(u"ali"_s, 1);
        const qint64 can = c.user(u"can"_s, 0);
        // user() left the dataset on can, the very row the search is to find. Without moving away
        // first, the case would pass even if the search did nothing.
        c.f.module->Personel_Ds->First();
        QVERIFY(c.show());
        // can is passive, so finding the row here also shows that the search offers inactive
        // users.
        onModal<TA_PersonelAramaF>([can](TA_PersonelAramaF &search) {
            search.Q->Locate(u"BLKODU"_s, can);
            search.TamamExecute();
        });
        c.key(Qt::Key_F5);
        QCOMPARE(c.f.module->Personel_Ds->FieldByName(u"BLKODU"_s).AsLargeInt(), can);
        QCOMPARE(c.ui().EditAdi->text(), u"can"_s);
        QVERIFY(!c.ui().DBCheckAKTIF->isChecked());
    }

    // user() fills in no E_MAIL, so the row it adds is one without an address.
    void mailNeedsAnAddress()
    {
        UserCard c;
        c.user(u"ali"_s, 1);
        QVERIFY(c.show());
        press(c.ui().BtnMAILYAZ);
        QCOMPARE(c.f.dialogs->texts(), QStringList{u"Mail adresi boş olduğu için e-mail atılamaz."_s});
    }

    // The module knows the form only while it is shown, also when showing it failed.
    void moduleForgetsTheFormAfterAFailedShow()
    {
        UserCard c;
        c.f.module->Personel_Ds->Close();
        // The table doesn't exist, so reading the users fails while the form is being shown. The
        // window must come up all the same, with one message, and closing it must clear the
        // module's pointer as usual.
        c.f.module->Personel_Ds->SetSQL(u"SELECT * FROM PERSONEL_YOK"_s);
        QVERIFY(c.show());
        QCOMPARE(c.f.dialogs->texts().size(), 1);
        QCOMPARE(c.f.module->PersonelForm, static_cast<NkUserFormLink *>(c.form.get()));
        c.key(Qt::Key_Escape);
        QVERIFY(!c.form->isVisible());
        QCOMPARE(c.f.module->PersonelForm, nullptr);
    }

    // Photo and signature are separate files: adding, replacing and removing
    // one leaves the other as it was.
    void picturesAddedReplacedRemoved()
    {
        UserCard c;
        const qint64 kod = c.user(u"ali"_s, 1);
        QVERIFY(c.show());
        // The user's number is appended to these, so user 101 has KP_PERSON1_101 and
        // KP_PERSON2_101, and neither name can match the other's record.
        const QString photo = u"KP_PERSON1_"_s, signature = u"KP_PERSON2_"_s;
        c.ui().PageControl1->setCurrentIndex(2);

        // Photo and signature get different sizes throughout, so a picture that lands in the wrong
        // box shows up as a wrong size.
        choose(c, c.ui().btnPERRES1, c.picturePath(u"foto.bmp"_s, QSize(40, 60)));
        choose(c, c.ui().btnPERIMZA1, c.picturePath(u"imza.jpg"_s, QSize(80, 20)));
        QCOMPARE(c.stored(photo, kod), 1);
        QCOMPARE(c.stored(signature, kod), 1);
        QCOMPARE(c.shown(Picture::Photo), QSize(40, 60));
        QCOMPARE(c.shown(Picture::Signature), QSize(80, 20));
        QVERIFY(!nkSaveScreenshot(c.form->grab(), u"TK_PersonelF_Resimler"_s).isEmpty());

        // replaced without a question; a file gone meanwhile changes nothing
        choose(c, c.ui().btnPERRES1, c.picturePath(u"yeni.jpeg"_s, QSize(30, 30)));
        // This file was never created, so the path leads nowhere. The 30x30 picture of the line
        // before has to stay, without a message.
        choose(c, c.ui().btnPERRES1, c.f.programFolder.filePath(u"yok.bmp"_s));
        QCOMPARE(c.stored(photo, kod), 1);
        QCOMPARE(c.shown(Picture::Photo), QSize(30, 30));
        QCOMPARE(c.shown(Picture::Signature), QSize(80, 20));
        QVERIFY(c.f.dialogs->texts().isEmpty());

        // shown at its own size
        QSize viewed;
        // The size is copied out before the viewer closes, because the viewer may be gone by the
        // time press() returns. Rejecting it is what lets press() return at all.
        onModal<QDialog>([&viewed](QDialog &viewer) {
            viewed = viewer.findChild<QLabel *>(u"Image1"_s)->pixmap().size();
            viewer.reject();
        });
        press(c.ui().btnPERRES2);
        QCOMPARE(viewed, QSize(30, 30));
        QVERIFY(c.show());

        // a new picture the file database refuses keeps the old one
        auto fileDb = TestDatabase::connectionTo(c.f.dataFolder() + u"DOSYA.FDB"_s);
        fileDb->Open();
        fileDb->ExecuteDirect(u"CREATE EXCEPTION RESIM_REDDI 'reddedildi'"_s);
        // The trigger stops inserts only. Reading and deleting go on working, which the removal
        // and the user's deletion further down depend on.
        fileDb->ExecuteDirect(
            u"CREATE TRIGGER RESIM_EKLENMEZ FOR DOSYA BEFORE INSERT AS BEGIN EXCEPTION RESIM_REDDI; END"_s);
        fileDb.reset();
        // The trigger came in over another connection, closed just above; reopening makes the
        // form's files work on the changed database.
        c.files.ReOpen();
        // The new picture is refused with one message while the old one is still stored and shown.
        // A replacement must therefore not give up the old record for good before the new one is
        // in.
        choose(c, c.ui().btnPERRES1, c.picturePath(u"bozuk.bmp"_s, QSize(10, 10)));
        QCOMPARE(c.f.dialogs->texts().size(), 1);
        QCOMPARE(c.stored(photo, kod), 1);
        QCOMPARE(c.shown(Picture::Photo), QSize(30, 30));

        // removing asks, No by default
        c.f.dialogs->clear();
        press(c.ui().btnPERRES3);
        QCOMPARE(c.f.dialogs->texts(), QStringList{u"Resmi kaldırmak istediğinizden emin misiniz."_s});
        // No answer was set after clear(), so the default button decides, and being No it leaves
        // the picture in place.
        QCOMPARE(c.f.dialogs->shown().first().defaultButton, int(NkDialogService::No));
        QCOMPARE(c.stored(photo, kod), 1);
        c.f.dialogs->answer(NkDialogService::Yes);
        press(c.ui().btnPERRES3);
        QCOMPARE(c.stored(photo, kod), 0);
        QVERIFY(c.shown(Picture::Photo).isEmpty());
        QCOMPARE(c.stored(signature, kod), 1);
        QCOMPARE(c.shown(Picture::Signature), QSize(80, 20));

        // an empty box asks nothing
        c.f.dialogs->clear();
        press(c.ui().btnPERRES3);
        QVERIFY(c.f.dialogs->texts().isEmpty());

        // the user's deletion takes the signature with it, without a further question
        c.f.dialogs->answer(NkDialogService::Yes);
        // The photo is already gone, so the signature is what is left to clean up. The single
        // question about the user covers it as well.
        c.key(Qt::Key_F3, Qt::ControlModifier);
        QCOMPARE(c.f.dialogs->texts(), QStringList{u"Bu kaydı silmek istediğinizden emin misiniz?"_s});
        QCOMPARE(c.stored(signature, kod), 0);
        QCOMPARE(c.f.scalar(u"SELECT COUNT(*) FROM PERSONEL"_s).toInt(), 0);
    }

    // Another program holds the user, so the deletion fails: the user and the
    // pictures stay, and the deletion goes through once the user is free.
    void refusedDeletionKeepsThePictures()
    {
        UserCard c;
        const qint64 kod = c.user(u"ali"_s, 1);
        c.user(u"can"_s, 1);
        // Adding can moved the dataset to him, so it has to go back to the user who gets the
        // pictures and is to be deleted.
        QVERIFY(c.f.module->Personel_Ds->Locate(u"BLKODU"_s, kod));
        QVERIFY(c.show());
        const QString photo = u"KP_PERSON1_"_s, signature = u"KP_PERSON2_"_s;
        choose(c, c.ui().btnPERRES1, c.picturePath(u"foto.bmp"_s, QSize(40, 60)));
        choose(c, c.ui().btnPERIMZA1, c.picturePath(u"imza.jpg"_s, QSize(80, 20)));
        QCOMPARE(c.stored(photo, kod), 1);
        QCOMPARE(c.stored(signature, kod), 1);

        c.f.dialogs->answer(NkDialogService::Yes);
        {
            // The update changes no value but locks the row for as long as held lives. The block
            // around it ends the lock before the second attempt.
            HeldRow held(c.f.database.database(), u"UPDATE PERSONEL SET BLKODU = BLKODU WHERE BLKODU = %1"_s.arg(kod));
            c.key(Qt::Key_F3, Qt::ControlModifier);
            QVERIFY2(held.failure().isEmpty(), qPrintable(held.failure()));
        }
        const QStringList texts = c.f.dialogs->texts();
        // The question and then the database's error. The pictures must still be there, so they
        // can't be dropped for good before the user's own row is deleted.
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.last().contains(u"concurrent update"_s), qPrintable(texts.last()));
        QCOMPARE(c.stored(photo, kod), 1);
        QCOMPARE(c.stored(signature, kod), 1);
        QCOMPARE(c.f.scalar(u"SELECT COUNT(*) FROM PERSONEL"_s).toInt(), 2);
        QVERIFY(c.f.module->Personel_Ds->Locate(u"BLKODU"_s, kod));
        QCOMPARE(c.shown(Picture::Photo), QSize(40, 60));

        c.f.dialogs->answer(NkDialogService::Yes);
        c.key(Qt::Key_F3, Qt::ControlModifier);
        // One more question and no error this time: 2 + 1. The other user stays, which brings the
        // count from 2 to 1.
        QCOMPARE(c.f.dialogs->texts().size(), 3);
        QCOMPARE(c.stored(photo, kod), 0);
        QCOMPARE(c.stored(signature, kod), 0);
        QCOMPARE(c.f.scalar(u"SELECT COUNT(*) FROM PERSONEL"_s).toInt(), 1);
    }

    void picturesNeedASavedUser()
    {
        UserCard c;
        c.user(u"ali"_s, 1);
        QVERIFY(c.show());
        bool asked = false;
        // The flag tells a refusal that comes before the file dialog from one that comes after it;
        // an empty path alone would look the same in both cases.
        c.form->OpenPictureDialog1 = [&asked] {
            asked = true;
            return QString();
        };
        c.key(Qt::Key_F2, Qt::ControlModifier);
        press(c.ui().btnPERIMZA1);
        QCOMPARE(c.f.dialogs->texts(), QStringList{u"Öncelikle kaydı tamamlayınız."_s});
        QVERIFY(!asked);
    }

    // The first row has an active user and the second no open edit, so each meets one reason for
    // refusal only and the message can't come from the other.
    void rightsRefusals_data()
    {
        QTest::addColumn<int>("aktif");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        QTest::newRow("being edited") << 1 << true << u"Öncelikle kaydı tamamlayınız."_s;
        QTest::newRow("passive") << 0 << false << u"Pasif personel için yetkilendirme yapılamaz!"_s;
    }

    void rightsRefusals()
    {
        QFETCH(int, aktif);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        RegisterRightsForms();
        UserCard c;
        c.user(u"ali"_s, aktif);
        QVERIFY(c.show());
        // Typing a value and leaving the edit puts the dataset into editing without saving, which
        // is the state to be refused.
        if (editing)
            c.type(c.ui().DBEditSICIL_NO, u"7"_s);
        c.key(Qt::Key_F6);
        QCOMPARE(c.f.dialogs->texts(), QStringList{message});
        QCOMPARE(c.f.module->PersonelYetkiForm, nullptr);
    }

    // The editor comes up modally on the form's user and is gone afterwards.
    void rightsEditorOpensOnTheUser()
    {
        RegisterRightsForms();
        UserCard c;
        c.f.newCompany(u"A01"_s);
        c.user(u"ali"_s, 1);
        // Added last, so this is the user on the form. The editor must open on him and not simply
        // on the first user in its list.
        const qint64 can = c.user(u"can"_s, 1);
        QVERIFY(c.show());
        QString shownUser;
        onModal<TK_PersonelYetkiF>([&shownUser](TK_PersonelYetkiF &editor) {
            shownUser = editor.ui.ComboPersonel->currentData().toString();
            editor.close();
        });
        c.key(Qt::Key_F6);
        QCOMPARE(shownUser, QString::number(can));
        QCOMPARE(c.f.module->PersonelYetkiForm, nullptr);
        QVERIFY(c.f.dialogs->texts().isEmpty());
    }

    // The rights editor's "Personel Bul", "Şirket Bul" and sub-user list reach
    // the search dialogs through the links set at start-up.
    void rightsEditorSearchesThroughTheLinks()
    {
        DataModuleFixture f;
        f.start();
        RecordingGatewayHost host;
        NkGatewayServer server(host);
        nkOrganizasyonFormlariniKaydet(server, f.module->Sirket_DB);
        // The links are shared by the whole process and lead to this case's database. The guard is
        // declared after the fixture and the server, so it empties them before either is gone.
        const auto unlink = qScopeGuard([] { RightsEditorLinks::Instance() = {}; });
        f.newCompany(u"A01"_s, {{u"KISA_ADI"_s, u"Alfa"_s}});
        const qint64 beta = f.newCompany(u"B01"_s, {{u"KISA_ADI"_s, u"Beta"_s}});
        for (const QString &values :
             {u"1, 'Ali', 'Kaya', 'ali'"_s, u"2, 'Can', 'Er', 'can'"_s, u"3, 'Ece', 'Su', 'ece'"_s})
            f.exec(u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES (%1, 'x', 1)"_s.arg(
                values));
        // The users were inserted past this dataset, so rows it may have read earlier are dropped
        // before the editor comes up.
        f.module->Personel_Ds->Close();
        TK_PersonelYetkiF editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        onModal<TA_PersonelAramaF>([](TA_PersonelAramaF &search) {
            search.Q->Locate(u"BLKODU"_s, 2);
            search.TamamExecute();
        });
        editor.ui.ButtonPersonelBul->click();
        QCOMPARE(editor.ui.ComboPersonel->currentData().toString(), u"2"_s);

        onModal<TA_SirketAramaF>([beta](TA_SirketAramaF &search) {
            // The company search starts without rows, so it has to be filtered before Locate can
            // find one; the personnel search above needed no such step.
            search.FiltreleExecute();
            search.Q->Locate(u"BLKODU"_s, beta);
            search.TamamExecute();
        });
        editor.ui.ButtonSirketBul->click();
        QCOMPARE(editor.ui.ComboSirket->currentData().toString(), QString::number(beta));

        // several rows chosen at once become sub-users of the user on screen
        onModal<TA_PersonelAramaF>([](TA_PersonelAramaF &search) {
            auto *grid = search.findChild<TNKRXDBGrid *>(u"NKRXDBGrid1"_s);
            QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
            // All three users are selected, the one on screen included. The result is 1,3: user 2
            // does not become a sub-user of himself.
            grid->selectAll();
            search.TamamExecute();
        });
        editor.ui.ButtonaltPersonelEkle->click();
        QCOMPARE(f.scalar(u"SELECT LIST(BLALTPERSONELKODU, ',') FROM (SELECT BLALTPERSONELKODU FROM ALTPERSONEL "
                          "WHERE BLPERSONELKODU=2 ORDER BY BLALTPERSONELKODU)"_s)
                     .toString(),
                 u"1,3"_s);
    }
};

MERKAN_TEST_MAIN(TestUserForm)
#include "tst_userform.moc"
