// What every form gets when it opens: caption from its header, shortcuts
// from the user's shortcut files, record-count command, grid and filter
// control set-up, drop-down widths, navigation buttons, the filter-options
// button on list forms only, and its placement kept in its settings file.
#include "controls/NKFormHeader.h"
#include "controls/NkFFormExtPopup.h"
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"
#include "core/NkErrors.h"
#include "formkit/NkFormPlacement.h"
#include "formkit/NkFormRegistry.h"
#include "formkit/NkGenelUi.h"
#include "grid/NKRXDBGrid.h"
#include "tests/formkit/ListFormFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QActionGroup>
#include <QComboBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A plain widget, not derived from the program's form base, to show that the set-up finds its
// parts by type and object name. Its controls are made by the member initializers, so they exist
// before the constructor body names them and sets them up.
class TF_KisayolF : public QWidget
{
    Q_OBJECT
public:
    TF_KisayolF()
    {
        setObjectName(u"F_KisayolF"_s);
        // The form has no header, so this title has to be gone after opening.
        setWindowTitle(u"Tasarım başlığı"_s);
        auto *layout = new QVBoxLayout(this);
        ActionKS->setObjectName(u"ActionKS"_s);
        FiltreleA->setObjectName(u"FiltreleA"_s);
        FiltreleA->setShortcut(QKeySequence(u"Ctrl+F9"_s));
        TemizleA->setObjectName(u"TemizleA"_s);
        TemizleA->setShortcut(QKeySequence(u"F7"_s));
        ActionDS->setObjectName(u"ActionDS"_s);
        // All eight start with the same shortcut, so a test can see which ones the set-up
        // replaces. DsOther is not one of the record commands and has to keep Ctrl+Q.
        for (const QString &name : {u"DsPrior"_s, u"DsNext"_s, u"DsInsert"_s, u"DsDelete"_s, u"DsCancel"_s,
                                    u"DsPost"_s, u"DsRefresh"_s, u"DsOther"_s}) {
            auto *action = new QAction(ActionDS);
            action->setObjectName(name);
            action->setShortcut(QKeySequence(u"Ctrl+Q"_s));
        }
        KAYIT_SAYISI->setObjectName(u"KAYIT_SAYISI"_s);
        Grid->setObjectName(u"NKRXDBGrid1"_s);
        Combo->setObjectName(u"ComboTUR"_s);
        Combo->addItems({u"Kısa"_s, u"Çok daha uzun bir seçenek metni"_s, u"Orta uzunlukta"_s});
        Date->setObjectName(u"DateTARIH"_s);
        Time->setObjectName(u"TimeSAAT"_s);
        Edit->setObjectName(u"EditADI"_s);
        for (int i = 0; i < 4; ++i) {
            Buttons[i] = new QToolButton(this);
            Buttons[i]->setObjectName(QStringList{u"BtnFirst"_s, u"BtnPrior"_s, u"BtnNext"_s, u"BtnLast"_s}[i]);
            // The first button is wide enough for a caption beside its icon; the other three are
            // not.
            Buttons[i]->setFixedWidth(i == 0 ? 120 : 60);
            layout->addWidget(Buttons[i]);
        }
        for (QWidget *widget : std::initializer_list<QWidget *>{Grid, Combo, Date, Time, Edit, StatusBar1})
            layout->addWidget(widget);
        StatusBar1->setObjectName(u"StatusBar1"_s);
        new TNkFormPlacement(this);
    }
    // The order of these members matters: the group is created first because the two actions below
    // take it as their parent, which also puts them into the group.
    QActionGroup *ActionKS = new QActionGroup(this);
    QAction *FiltreleA = new QAction(ActionKS);
    QAction *TemizleA = new QAction(ActionKS);
    QActionGroup *ActionDS = new QActionGroup(this);
    QAction *KAYIT_SAYISI = new QAction(this);
    TNKRXDBGrid *Grid = new TNKRXDBGrid(this);
    QComboBox *Combo = new QComboBox(this);
    TNkFiltreDateEdit *Date = new TNkFiltreDateEdit(this);
    TNkFiltreTimeEdit *Time = new TNkFiltreTimeEdit(this);
    TNkFiltreEdit *Edit = new TNkFiltreEdit(this);
    QToolButton *Buttons[4] = {};
    QStatusBar *StatusBar1 = new QStatusBar(this);
};

QString shortcutOf(const QActionGroup *list, const QString &name)
{
    for (const QAction *action : list->actions())
        if (action->objectName() == name)
            return action->shortcut().toString(QKeySequence::PortableText);
    return u"<none>"_s;
}

} // namespace

// Needs no database. The tests call FormGoster with their own factory, so forms can be opened here
// without being registered, apart from the modal test, which goes through FormAc.
class TestFormGoster : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TNkGenelCmp> m_genel;
    std::unique_ptr<TNkFFormExtPopup> m_popup;

    // The factory runs when the pointer is null; a form that is still alive is kept. The cast is
    // unchecked, so a live pointer must already hold a form of the requested type.
    template <class Form> Form *open(QPointer<QWidget> &form)
    {
        NkGenelUi(*m_genel).FormGoster([] { return new Form; }, form, m_popup.get(), true, true);
        return static_cast<Form *>(form.data());
    }

    // Must be called before the form is opened, as the shortcuts are read during opening.
    void writeShortcutFile(const QString &name, const QByteArray &content)
    {
        m_folder->writeFile(u"Settings/Ini/ShortCuts/"_s + name, content);
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_dialogs = ScriptedDialogs::install();
        m_genel = std::make_unique<TNkGenelCmp>();
        m_popup = std::make_unique<TNkFFormExtPopup>();
        m_popup->SetComponent(m_genel.get(), &m_genel->KullaniciAdi);
    }

    // The popup holds plain pointers into the component, so it goes first; the folder goes last
    // because the others keep their files in it.
    void cleanup()
    {
        m_popup.reset();
        m_genel.reset();
        m_dialogs.reset();
        m_folder.reset();
    }

    // First opens the card twice with the same live pointer and gets one form. After the delete
    // the pointer is null, so the next opening builds a new card. It has no header to take a
    // caption from, and its status bar gets no filter button because it is not a list form.
    void cardFormWithoutHeaderGetsNoCaptionNorFilterButton()
    {
        QPointer<QWidget> form;
        auto *card = open<TK_DenemeKartF>(form);
        card->setWindowTitle(u"x"_s);
        QPointer<QWidget> again = form;
        open<TK_DenemeKartF>(again);
        QCOMPARE(again.data(), form.data());
        delete form;

        card = open<TK_DenemeKartF>(form);
        QVERIFY(card->windowTitle().isEmpty());
        QVERIFY(!card->findChild<QToolButton *>(u"Button_FiltreKaydet"_s));
        delete form;
    }

    void listFormIsSetUp()
    {
        // Both values are set before opening, because the set-up copies them into the date, time
        // and text filters at that point.
        m_genel->DatabaseType = dbtSQLServer;
        m_genel->DBCollate = u"PXW_TURK"_s;
        QPointer<QWidget> form;
        auto *list = open<TF_KisayolF>(form);
        QVERIFY(list->windowTitle().isEmpty());
        // The record-count command is there for the program to find, but the user should neither
        // see nor trigger it at first.
        QVERIFY(!list->KAYIT_SAYISI->isVisible());
        QVERIFY(!list->KAYIT_SAYISI->isEnabled());
        QCOMPARE(list->Grid->GenelCmp(), m_genel.get());
        QVERIFY(list->Grid->KeyVK_END);
        QVERIFY(list->Grid->Nk_Options.testFlag(TNkOption::Export_Graphics));
        QCOMPARE(list->Date->DatabaseType, quint16(1));
        QCOMPARE(list->Date->F_FieldType, dtTimeStamp);
        QCOMPARE(list->Time->DatabaseType, quint16(1));
        QCOMPARE(list->Edit->F_Collate, u"PXW_TURK"_s);
        // The drop-down list is as wide as its widest entry in pixels plus 40. An entry added
        // after the opening widens it too, so the width is not fixed once at set-up.
        const int widest = NkGenelUi::GetTextWidth(list, u"Çok daha uzun bir seçenek metni"_s);
        QCOMPARE(list->Combo->view()->minimumWidth(), widest + 40);
        list->Combo->addItem(u"Bundan da uzun, en uzun seçenek metni burada"_s);
        QCOMPARE(list->Combo->view()->minimumWidth(),
                 NkGenelUi::GetTextWidth(list, u"Bundan da uzun, en uzun seçenek metni burada"_s) + 40);

        const QStringList captions{u"İlk Kayıt"_s, u"Önceki"_s, u"Sonraki"_s, u"Son Kayıt"_s};
        // Captions are set on all four buttons, but the style follows the width: the one of 120
        // pixels shows text beside its icon, those of 60 the icon alone.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(list->Buttons[i]->text(), captions.at(i));
            QCOMPARE(list->Buttons[i]->toolButtonStyle(),
                     i == 0 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        }

        auto *button = list->StatusBar1->findChild<QToolButton *>(u"Button_FiltreKaydet"_s);
        QVERIFY(button);
        QCOMPARE(button->text(), u"Filtreleme Seçenekleri"_s);
        QCOMPARE(button->size(), QSize(180, 17));
        QCOMPARE(button->menu(), m_popup->PopupMenu());
        // The form has two commands of its own, so the third is the one added for the filter
        // options. It must be among the form's actions as well, since Qt does not react to the
        // shortcut of an action that belongs to no widget.
        QCOMPARE(list->ActionKS->actions().size(), 3);
        QCOMPARE(list->ActionKS->actions().last()->shortcut(), QKeySequence(u"Ctrl+F"_s));
        QVERIFY(list->actions().contains(list->ActionKS->actions().last()));
        delete form;
    }

    void shortcutsFromTheUserFiles()
    {
        // An unreadable key text clears the shortcut instead of leaving the form's F7.
        writeShortcutFile(u"ShortCuts.ini"_s, "[F_KisayolF]\r\nFiltreleA=Ctrl+F5\r\nTemizleA=Nonsense+Key\r\n");
        // Here the names come without their "Ds" and in any case, so "post" reaches DsPost. PgDn
        // is accepted as another spelling of PgDown.
        writeShortcutFile(u"Database.ini"_s, "PRIOR=Ctrl+PgUp\r\npost=Alt+S\r\nNEXT=Shift+PgDn\r\n");
        QPointer<QWidget> form;
        auto *list = open<TF_KisayolF>(form);
        QCOMPARE(shortcutOf(list->ActionKS, u"FiltreleA"_s), u"Ctrl+F5"_s);
        QCOMPARE(shortcutOf(list->ActionKS, u"TemizleA"_s), QString());
        QCOMPARE(shortcutOf(list->ActionDS, u"DsPrior"_s), u"Ctrl+PgUp"_s);
        QCOMPARE(shortcutOf(list->ActionDS, u"DsNext"_s), u"Shift+PgDown"_s);
        QCOMPARE(shortcutOf(list->ActionDS, u"DsPost"_s), u"Alt+S"_s);
        // a file without the line: no shortcut
        QCOMPARE(shortcutOf(list->ActionDS, u"DsCancel"_s), QString());
        QCOMPARE(shortcutOf(list->ActionDS, u"DsInsert"_s), QString());
        // Not a record command, so the file has no say over it.
        QCOMPARE(shortcutOf(list->ActionDS, u"DsOther"_s), u"Ctrl+Q"_s);
        delete form;
    }

    // The file exists but has a section for another form only, so both shortcuts set in the
    // constructor remain. This differs from the record commands, which lose theirs when the file
    // lacks their line.
    void formsOwnShortcutsStayWithoutTheirSection()
    {
        writeShortcutFile(u"ShortCuts.ini"_s, "[F_BaskaF]\r\nFiltreleA=Ctrl+F5\r\n");
        QPointer<QWidget> form;
        auto *list = open<TF_KisayolF>(form);
        QCOMPARE(shortcutOf(list->ActionKS, u"FiltreleA"_s), u"Ctrl+F9"_s);
        QCOMPARE(shortcutOf(list->ActionKS, u"TemizleA"_s), u"F7"_s);
        delete form;
    }

    // Without a Database.ini the built-in keys replace the form's Ctrl+Q. Refresh has no built-in
    // key and ends up with none. The two lists are read in parallel, so their entries must stay in
    // the same order.
    void defaultRecordShortcuts()
    {
        QPointer<QWidget> form;
        auto *list = open<TF_KisayolF>(form);
        const QStringList names{u"DsPrior"_s, u"DsNext"_s,   u"DsInsert"_s, u"DsDelete"_s,
                                u"DsCancel"_s, u"DsPost"_s, u"DsRefresh"_s};
        const QStringList expected{u"PgUp"_s, u"PgDown"_s, u"Ctrl+F2"_s, u"Ctrl+F3"_s, u"F3"_s, u"Alt+F2"_s, QString()};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(shortcutOf(list->ActionDS, names.at(i)), expected.at(i));
        delete form;
    }

    // The odd numbers are unlikely to be a default size, so finding them again shows that they
    // came from the file.
    void placementKeptAcrossOpenings()
    {
        QPointer<QWidget> form;
        auto *list = open<TF_KisayolF>(form);
        list->show();
        list->move(25, 35);
        list->resize(533, 422);
        list->close();
        delete form;
        // The file and its section go by the class name TF_KisayolF, not by the object name, which
        // lacks the leading T.
        const NkIniFile ini(m_genel->FormAyarDizini() + u"TF_KisayolF.ini"_s);
        QCOMPARE(ini.readString(u"TF_KisayolF"_s, u"Width"_s, {}), u"533"_s);
        QCOMPARE(ini.readString(u"TF_KisayolF"_s, u"Height"_s, {}), u"422"_s);

        // The pointer was cleared by the delete, so this is a new form, which takes its size and
        // position from the file just read.
        list = open<TF_KisayolF>(form);
        QCOMPARE(list->size(), QSize(533, 422));
        QCOMPARE(list->pos(), QPoint(25, 35));
        QVERIFY(list->findChild<TNkAppIniFileStorage *>(u"JvAppIniFileStorage1"_s));
        delete form;
    }

    void modalOpeningFreesTheForm()
    {
        // FormAc finds forms by class name, so the class has to be registered first. The unknown
        // name further down raises an NkError.
        NkFormRegistry::Register<TK_DenemeKartF>();
        QPointer<QWidget> form;
        QPointer<QWidget> shown;
        // Queued before the modal opening, because FormAc does not return until the form is
        // closed; the timer fires inside the form's own event loop and closes it.
        QTimer::singleShot(0, [&] {
            shown = QApplication::activeModalWidget();
            if (shown)
                shown->close();
        });
        FormAc(u"TK_DenemeKartF"_s, form, true);
        // Both pointers have to be null: the caller's and the one taken while the form was on
        // screen. A modal form is thus deleted on closing and leaves nothing for the caller to
        // free.
        QVERIFY(!form);
        QVERIFY(shown.isNull());
        QVERIFY_THROWS_EXCEPTION(NkError, FormAc(u"TK_YokF"_s, form, true));
    }

    // The parent is 200 wide, so each of the three buttons may take (200 - 10) / 3 = 63 pixels in
    // whole numbers. With 10 pixels of margin a caption has 53 left, which is too little for these
    // texts, so each has to end in two dots.
    void longToolbarCaptionsAreShortened()
    {
        QWidget parent;
        parent.resize(200, 50);
        QToolBar toolbar(&parent);
        toolbar.setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const QString &caption :
             {u"A rather long caption for one"_s, u"Another long caption here"_s, u"Third long caption text"_s})
            toolbar.addAction(caption);
        NkGenelUi::SetToolBarWidth(&toolbar);
        const int available = (200 - 10) / 3;
        for (const QAction *action : toolbar.actions()) {
            QVERIFY2(action->text().endsWith(u".."_s), qPrintable(action->text()));
            QVERIFY(toolbar.fontMetrics().horizontalAdvance(action->text()) + 10 <= available);
        }
    }
};

MERKAN_TEST_MAIN(TestFormGoster)
#include "tst_formgoster.moc"
