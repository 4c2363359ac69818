/*
 * Checks the context menu shared by edit fields and the stored look of each field. The tests write
 * InputStyle.ini in a temporary program folder, call AssignToForm on a small form and compare
 * palette, font and menu policy with the file. Changes go the other way: PrepareFor picks the
 * field, GorunumAyari opens the look panel, a hook presses one of its buttons, and the file is
 * read again. A section is named after the form's class and the field's object name, such as
 * TK_SirketF_DBEdit1. The menu form is one shared object, so cleanup() releases it after each
 * test.
 */
#include "controls/CustomContextMenuU.h"
#include "controls/F_CCMenuU.h"
#include "controls/NKAlphaControl.h"
#include "core/NkColor.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The class name is part of the section names in the style file, so renaming it breaks the tests
// that write or look up those sections.
class TK_SirketF : public QWidget
{
    Q_OBJECT
public:
    TK_SirketF()
    {
        auto *layout = new QVBoxLayout(this);
        for (const char *name : {"DBEdit1", "DBEdit2"}) {
            // The object name is the second half of the section name and also what edit() searches
            // for.
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QString::fromLatin1(name));
            layout->addWidget(edit);
        }
        auto *memo = new QPlainTextEdit(this);
        memo->setObjectName(u"Memo1"_s);
        layout->addWidget(memo);
    }
    QLineEdit *edit(const QString &name) const { return findChild<QLineEdit *>(name); }
};

// The panel's guarded buttons, each clicked as a fresh click.
void clickPanelButton(TF_CCMenuF &menu, const QString &name)
{
    auto *button = menu.PanelFontStyle()->findChild<TsBitBtnNK *>(name);
    // Clears the time of the previous click, so the button's guard does not take this one for a
    // repeat.
    button->LatestClickTime = 0;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Has the same fields as its base under another class name. Q_OBJECT is needed for that: without
// it the meta object would still report TK_SirketF and both forms would share their sections.
class TK_SubeF : public TK_SirketF
{
    Q_OBJECT
};

} // namespace

// The shared edit context menu and the per-field looks.
class TestContextMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<TNkGenelCmp> m_genel;
    std::shared_ptr<ScriptedDialogs> m_dialogs;

    // Asks m_genel for the folder, so it can be called only while that object exists.
    QString styleFile() const { return m_genel->IniDizini() + u"InputStyle.ini"_s; }

    void writeStyles(const QByteArray &content)
    {
        // Opening with WriteOnly empties an existing file, so each call replaces all styles. The
        // file is closed when the function returns, before a form reads it.
        QFile file(styleFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_genel = std::make_unique<TNkGenelCmp>();
        m_dialogs = ScriptedDialogs::install();
    }
    void cleanup()
    {
        // The menu goes first, while m_genel still exists, and the rest follows with the temporary
        // folder last.
        TCustomContextMenu::Release();
        m_dialogs.reset();
        m_genel.reset();
        m_folder.reset();
    }

    void editsGetTheMenuAndStoredLooks()
    {
        // Colours keep red in the lowest byte: 255 is pure red and 16711680, or 0xFF0000, is pure
        // blue. FONT_STYLE=3 must come out as bold and italic without underline.
        writeStyles("[TK_SirketF_DBEdit1]\r\nCOLOR=255\r\nFONT_COLOR=16711680\r\nFONT_SIZE=14\r\nFONT_NAME=Serif\r\n"
                    "FONT_STYLE=3\r\n");
        TK_SirketF form;
        auto *own = new QLineEdit(&form);
        own->setObjectName(u"DBEdit9"_s);
        // A policy set before AssignToForm marks a field that brings its own menu, and it has to
        // survive the call.
        own->setContextMenuPolicy(Qt::ActionsContextMenu); // a menu of its own
        TCustomContextMenu::AssignToForm(&form);
        QLineEdit *edit = form.edit(u"DBEdit1"_s);
        QCOMPARE(edit->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(form.findChild<QPlainTextEdit *>()->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(own->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(nkColorValue(edit->palette().color(QPalette::Base)), 255u);
        QCOMPARE(nkColorValue(edit->palette().color(QPalette::Text)), 16711680u);
        QCOMPARE(edit->font().pointSize(), 14);
        QVERIFY(edit->font().bold() && edit->font().italic() && !edit->font().underline());
        // no section: the field keeps its look
        QCOMPARE(form.edit(u"DBEdit2"_s)->font().pointSize(), QApplication::font().pointSize());
    }

    // The suite writes system colours as negative numbers.
    void storedSystemColoursFollowThePalette_data()
    {
        QTest::addColumn<QByteArray>("colour");
        QTest::addColumn<QByteArray>("fontColour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        const QPalette palette = QApplication::palette();
        // Read as 32 bits, -16777211 is 0xFF000005, a system colour index in the low byte rather
        // than a red, green and blue value. The window colour is expected in the Base role, the
        // background of edit fields, and not in the role Qt calls Window.
        QTest::newRow("window and window text")
            << QByteArray("-16777211") << QByteArray("-16777208") << palette.color(QPalette::Base)
            << palette.color(QPalette::Text);
        QTest::newRow("button face and highlight")
            << QByteArray("-16777201") << QByteArray("-16777203") << palette.color(QPalette::Button)
            << palette.color(QPalette::Highlight);
        // 15780518 is 0xF0CAA6. Taken from the low byte up it gives red A6, green CA and blue F0.
        QTest::newRow("plain colours") << QByteArray("15780518") << QByteArray("128") << QColor(0xA6, 0xCA, 0xF0)
                                       << QColor(0x80, 0, 0);
    }
    void storedSystemColoursFollowThePalette()
    {
        QFETCH(QByteArray, colour);
        QFETCH(QByteArray, fontColour);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        writeStyles("[TK_SirketF_DBEdit1]\r\nCOLOR=" + colour + "\r\nFONT_COLOR=" + fontColour + "\r\n");
        TK_SirketF form;
        TCustomContextMenu::AssignToForm(&form);
        const QPalette shown = form.edit(u"DBEdit1"_s)->palette();
        QCOMPARE(shown.color(QPalette::Base), background);
        QCOMPARE(shown.color(QPalette::Text), text);
    }

    void switchedOffAttachesNothing()
    {
        // The field has a stored colour on purpose: if the switch were ignored, the red background
        // would show it.
        writeStyles("[STYLE_STATE]\r\nENABLED=0\r\n[TK_SirketF_DBEdit1]\r\nCOLOR=255\r\n");
        TK_SirketF form;
        TCustomContextMenu::AssignToForm(&form);
        QCOMPARE(form.edit(u"DBEdit1"_s)->contextMenuPolicy(), Qt::DefaultContextMenu);
        QVERIFY(nkColorValue(form.edit(u"DBEdit1"_s)->palette().color(QPalette::Base)) != 255u);
    }

    void menuCommandsWorkOnTheField()
    {
        TK_SirketF form;
        TCustomContextMenu::AssignToForm(&form);
        QLineEdit *edit = form.edit(u"DBEdit1"_s);
        edit->setText(u"Merkez Şube"_s);
        TF_CCMenuF *menu = TCustomContextMenu::MenuForm();
        // The menu's commands act on the field named here, so this comes before any trigger().
        menu->PrepareFor(edit);
        QCOMPARE(menu->Section(), u"TK_SirketF_DBEdit1"_s);
        QStringList captions;
        for (QAction *action : menu->CustomPopupMenu()->actions())
            captions << (action->isSeparator() ? u"-"_s : action->text());
        QCOMPARE(captions, (QStringList{u"Geri Al"_s, u"-"_s, u"Kes"_s, u"Kopyala"_s, u"Yapıştır"_s, u"Sil"_s, u"-"_s,
                                        u"Tümünü Seç"_s, u"-"_s, u"Görünüm Ayarı"_s}));
        // Sil removes the selection, so everything is selected first. Setting the text by code
        // leaves no undo step in a QLineEdit, so the one undo below takes back the deletion and
        // restores the whole text.
        menu->MenuItem(u"TumunuSec"_s)->trigger();
        menu->MenuItem(u"Sil"_s)->trigger();
        QCOMPARE(edit->text(), QString());
        menu->MenuItem(u"GeriAl"_s)->trigger();
        QCOMPARE(edit->text(), u"Merkez Şube"_s);
    }

    // A confirmed change is stored in the field's own section and applied;
    // confirming without a change writes nothing.
    void lookIsStoredPerFormClass()
    {
        // Both forms have a field called DBEdit1, so the form class alone keeps their sections
        // apart.
        TK_SirketF company;
        TK_SubeF branch;
        TCustomContextMenu::AssignToForm(&company);
        TCustomContextMenu::AssignToForm(&branch);
        TF_CCMenuF *menu = TCustomContextMenu::MenuForm();

        menu->PrepareFor(branch.edit(u"DBEdit1"_s));
        // Called from within GorunumAyari while the panel's window is up; it stands in for the
        // user and presses the button. It must be set before that call.
        menu->OnPanelWindow = [menu](QDialog &) {
            clickPanelButton(*menu, u"BtnTamam"_s);
        };
        menu->GorunumAyari();
        // The style file does not exist at the start of the test, so its absence shows that
        // nothing was stored.
        QVERIFY(!QFile::exists(styleFile()));

        menu->PrepareFor(company.edit(u"DBEdit1"_s));
        menu->OnPanelWindow = [menu](QDialog &) {
            menu->ChosenLook().colour = QColor(0, 0, 255);
            clickPanelButton(*menu, u"BtnTamam"_s);
        };
        menu->GorunumAyari();
        const NkIniFile stored(styleFile());
        // QColor(0, 0, 255) is blue, which belongs in the highest of the three bytes, so the file
        // holds 16711680.
        QCOMPARE(stored.readString(u"TK_SirketF_DBEdit1"_s, u"COLOR"_s, {}), QString::number(0xFF0000));
        QVERIFY(!stored.sectionExists(u"TK_SubeF_DBEdit1"_s));
        QCOMPARE(company.edit(u"DBEdit1"_s)->palette().color(QPalette::Base), QColor(0, 0, 255));
        QVERIFY(branch.edit(u"DBEdit1"_s)->palette().color(QPalette::Base) != QColor(0, 0, 255));
        // the panel went back to the menu form
        QCOMPARE(menu->PanelFontStyle()->parentWidget(), menu);
    }

    void cancelWritesNothing()
    {
        TK_SirketF form;
        TCustomContextMenu::AssignToForm(&form);
        TF_CCMenuF *menu = TCustomContextMenu::MenuForm();
        menu->PrepareFor(form.edit(u"DBEdit1"_s));
        menu->OnPanelWindow = [menu](QDialog &) {
            // A real change is made before cancelling; without one, confirming would write nothing
            // either and the test would prove little.
            menu->ChosenLook().fontSize = 30;
            clickPanelButton(*menu, u"BtnIptal"_s);
        };
        menu->GorunumAyari();
        QVERIFY(!QFile::exists(styleFile()));
    }

    void defaultLookErasesTheSection()
    {
        // Two sections are written so the test can see that the default button erases the field's
        // own and leaves its neighbour.
        writeStyles("[TK_SirketF_DBEdit1]\r\nCOLOR=255\r\n[TK_SirketF_DBEdit2]\r\nCOLOR=255\r\n");
        TK_SirketF form;
        TCustomContextMenu::AssignToForm(&form);
        TF_CCMenuF *menu = TCustomContextMenu::MenuForm();
        menu->PrepareFor(form.edit(u"DBEdit1"_s));
        menu->OnPanelWindow = [menu](QDialog &) {
            clickPanelButton(*menu, u"BtnVarsayilan"_s);
        };
        menu->GorunumAyari();
        const NkIniFile stored(styleFile());
        QVERIFY(!stored.sectionExists(u"TK_SirketF_DBEdit1"_s));
        QVERIFY(stored.sectionExists(u"TK_SirketF_DBEdit2"_s));
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY(m_dialogs->texts().first().contains(u"formu yeniden açınız"_s));
        // the field keeps its look until its form opens again
        QCOMPARE(nkColorValue(form.edit(u"DBEdit1"_s)->palette().color(QPalette::Base)), 255u);
    }

    void initializeOnlyOnce()
    {
        // True here depends on the Release() in the previous test's cleanup(). The second call
        // finds the menu already set up and returns false.
        QVERIFY(TCustomContextMenu::Initialize());
        QVERIFY(!TCustomContextMenu::Initialize());
        m_genel.reset();
        TCustomContextMenu::Release();
        // With m_genel gone there is nothing to set the menu up from, so the call is refused even
        // after a release. cleanup() then releases once more.
        QVERIFY(!TCustomContextMenu::Initialize());
    }
};

// The moc file is included below because the Q_OBJECT classes are declared in a source file and
// not in a header.
MERKAN_TEST_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"
