// The filter-options menu: a form lists and deletes only its own saved sets,
// deleting asks first, and the info and SQL items hand their texts on.
#include "controls/NkFFormExtPopup.h"
#include "core/NkMessageBox.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The class name is part of the stored section name: class name, FormPrefix, a bar and the set's
// name, as in TA_SirketAramaFX|Merkez. Renaming the class would cut it off from the sets written
// in init.
class TA_SirketAramaF : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString FormPrefix MEMBER FormPrefix)
public:
    // Exposed as a property so that the popup can read it by name from a plain QWidget. A form
    // without it uses its class name alone.
    QString FormPrefix = u"X"_s;
    QPushButton *button = new QPushButton(this);
};

// Inherits the prefix X, so only the class name keeps its sets apart from those of the base.
// Q_OBJECT is needed here too; without it metaObject() would report the base class.
class TA_PersonelAramaF : public TA_SirketAramaF
{
    Q_OBJECT
};

// A list form without the prefix property.
class TF_MailKuyrukF : public QWidget
{
    Q_OBJECT
public:
    QPushButton *button = new QPushButton(this);
};

// Two parallel lists: the entry at one index has its caption in the first and its full section
// name in the second.
struct Shown
{
    QStringList captions;
    QStringList sections;
};

// Reads the section from the entry's tooltip. Hidden entries are passed over because the menu
// keeps spare ones for reuse. The skip counts from the first action, hidden or not, so 1 leaves
// out Yeni Kriter in the save menu.
Shown visibleEntries(QMenu *menu, int skip = 0)
{
    Shown shown;
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = skip; i < actions.size(); ++i) {
        if (!actions.at(i)->isVisible())
            continue;
        shown.captions << actions.at(i)->text();
        shown.sections << actions.at(i)->toolTip();
    }
    return shown;
}

} // namespace

class TestFilterPopup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    // The popup is given pointers to this component and to m_user, so both have to outlive it.
    std::unique_ptr<TNkGenelCmp> m_genel;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TNkFFormExtPopup> m_popup;
    // Passed to the popup by address, so a later change is seen without binding again. init does
    // not set it back, and the one test that changes it is the last.
    QString m_user = u"ADMIN"_s;

    // The name is fixed to ADMIN and must agree with the starting value of m_user.
    QString criteriaFile() const { return m_genel->IniDizini() + u"FFormKriter_ADMIN.ini"_s; }

    // Sends the signal by hand instead of showing the menu, so the entries are rebuilt from the
    // file without a menu on screen. The component is set first because it decides whose sets are
    // listed.
    void open(QWidget *from)
    {
        m_popup->SetPopupComponent(from);
        Q_EMIT m_popup->PopupMenu()->aboutToShow();
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_genel = std::make_unique<TNkGenelCmp>();
        m_dialogs = ScriptedDialogs::install();
        m_popup = std::make_unique<TNkFFormExtPopup>();
        m_popup->SetComponent(m_genel.get(), &m_user);
        QFile file(criteriaFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Holds two sets for the first form and one for each of the others. The XTA_ section
        // contains the first form's full section prefix, but not at the start, so a search that is
        // not tied to the beginning would list Sahte.
        file.write("[TA_SirketAramaFX|Merkez]\r\nEdit1=a\r\n\r\n[TA_"
                   "PersonelAramaFX|Aktif]\r\nEdit1=b\r\n\r\n"
                   "[TA_SirketAramaFX|Şube]\r\nEdit1=c\r\n\r\n[TF_MailKuyrukF|"
                   "Hatalı]\r\nRadio=0\r\n\r\n"
                   "[XTA_SirketAramaFX|Sahte]\r\nEdit1=d\r\n");
    }
    void cleanup()
    {
        // Taken down in the reverse order of init: the popup goes before the component it points
        // to, and the folder goes last.
        m_popup.reset();
        m_dialogs.reset();
        m_genel.reset();
        m_folder.reset();
    }

    void captionsAfterBinding()
    {
        QCOMPARE(m_popup->SaveItem()->title(), u"Filtreleme Kriterlerini Kaydet"_s);
        QCOMPARE(m_popup->NewItem()->text(), u"Yeni Kriter"_s);
        QCOMPARE(m_popup->LoadItem()->title(), u"Filtreleme Kriteri Yükle"_s);
        QCOMPARE(m_popup->DeleteItem()->title(), u"Filtreleme Kriteri Sil"_s);
        QCOMPARE(m_popup->InfoItem()->text(), u"Bilgi"_s);
        QCOMPARE(m_popup->SQLItem()->text(), u"Filtre Formunda Kullanılan SQL ler"_s);
    }

    void eachFormListsItsOwnSets()
    {
        TA_SirketAramaF sirket;
        TA_PersonelAramaF personel;
        TF_MailKuyrukF kuyruk;
        open(sirket.button);
        QCOMPARE(visibleEntries(m_popup->LoadItem()).captions, (QStringList{u"Merkez"_s, u"Şube"_s}));
        QCOMPARE(visibleEntries(m_popup->DeleteItem()).sections,
                 (QStringList{u"TA_SirketAramaFX|Merkez"_s, u"TA_SirketAramaFX|Şube"_s}));
        QCOMPARE(visibleEntries(m_popup->SaveItem()).captions, (QStringList{u"Yeni Kriter"_s, u"Merkez"_s, u"Şube"_s}));
        QVERIFY(m_popup->LoadItem()->isEnabled());

        // Opening for another form replaces the earlier entries instead of adding to them.
        open(personel.button); // the same prefix, another form
        QCOMPARE(visibleEntries(m_popup->LoadItem()).captions, QStringList{u"Aktif"_s});
        QCOMPARE(visibleEntries(m_popup->SaveItem(), 1).captions, QStringList{u"Aktif"_s});

        open(kuyruk.button); // no prefix
        QCOMPARE(visibleEntries(m_popup->LoadItem()).captions, QStringList{u"Hatalı"_s});

        // The file disappears between two openings, so the empty, disabled menus show that it is
        // read again each time.
        QFile::remove(criteriaFile());
        open(sirket.button);
        QVERIFY(visibleEntries(m_popup->LoadItem()).captions.isEmpty());
        QVERIFY(!m_popup->LoadItem()->isEnabled());
        QVERIFY(!m_popup->DeleteItem()->isEnabled());
    }

    void deletesOnlyOnYes()
    {
        TA_SirketAramaF sirket;
        open(sirket.button);
        // This pointer is used for several clicks; that works because entries are hidden and
        // reused rather than deleted.
        QAction *merkez = m_popup->DeleteItem()->actions().first();

        m_dialogs->answer(NkDialogService::No);
        merkez->trigger();
        QCOMPARE(m_dialogs->shown().last().text, u"Seçilen kayıt silinsin mi?"_s);
        // Three ways of not agreeing are tried in turn, an explicit No, no answer and Cancel, and
        // the section must survive them all.
        merkez->trigger(); // unanswered: the default, which is No
        m_dialogs->answer(NkDialogService::Cancel);
        merkez->trigger();
        QVERIFY(NkIniFile(criteriaFile()).sectionExists(u"TA_SirketAramaFX|Merkez"_s));

        m_dialogs->answer(NkDialogService::Yes);
        merkez->trigger();
        // Opened anew after the click, so the check reads what was written to disk.
        const NkIniFile ini(criteriaFile());
        QVERIFY(!ini.sectionExists(u"TA_SirketAramaFX|Merkez"_s));
        QVERIFY(ini.sectionExists(u"TA_PersonelAramaFX|Aktif"_s));

        open(sirket.button);
        // Şube has moved up into the first action, which held Merkez before, and the second action
        // is hidden.
        QCOMPARE(visibleEntries(m_popup->DeleteItem()).captions, QStringList{u"Şube"_s});
        QCOMPARE(m_popup->DeleteItem()->actions().size(),
                 2); // the spare entry is hidden, kept for reuse
        QVERIFY(!m_popup->DeleteItem()->actions().at(1)->isVisible());
    }

    void anotherFormCannotDeleteTheSet()
    {
        TA_SirketAramaF sirket;
        TA_PersonelAramaF personel;
        open(sirket.button);
        m_popup->SetPopupComponent(personel.button); // the shared menu now acts on another form
        // Yes is ready as the answer, so only the popup's own check of the form can prevent the
        // deletion. The question is not even asked.
        m_dialogs->answer(NkDialogService::Yes);
        m_popup->DeleteItem()->actions().first()->trigger();
        QVERIFY(m_dialogs->shown().isEmpty());
        QVERIFY(NkIniFile(criteriaFile()).sectionExists(u"TA_SirketAramaFX|Merkez"_s));
    }

    void saveAndLoadReachTheCriteriaRoutines()
    {
        QStringList calls;
        // Builds a routine that notes its kind, the form's class, the file and the section. The
        // kind is captured by value because the inner lambda outlives this call.
        const auto record = [&](const QString &kind) {
            return [&calls, kind](QWidget *form, const QString &file, const QString &section) {
                calls << kind + u' ' + QString::fromLatin1(form->metaObject()->className()) + u' '
                        + QFileInfo(file).fileName() + u' ' + section;
            };
        };
        m_popup->FFormPopupKriteriKaydet = record(u"save"_s);
        m_popup->FFormPopupKriteriYukle = record(u"load"_s);
        TA_SirketAramaF sirket;
        open(sirket.button);
        m_popup->NewItem()->trigger();
        // Position 0 is Yeni Kriter and 1 is Merkez, so 2 is Şube. The new item passes an empty
        // section, which explains the trailing space in the first expected line.
        m_popup->SaveItem()->actions().at(2)->trigger();
        m_popup->LoadItem()->actions().at(0)->trigger();
        QCOMPARE(calls,
                 (QStringList{u"save TA_SirketAramaF FFormKriter_ADMIN.ini "_s,
                              u"save TA_SirketAramaF FFormKriter_ADMIN.ini TA_SirketAramaFX|Şube"_s,
                              u"load TA_SirketAramaF FFormKriter_ADMIN.ini TA_SirketAramaFX|Merkez"_s}));
    }

    void infoAndSqlHandTheirTexts()
    {
        TA_SirketAramaF sirket;
        // Made a child of the form, which is how the SQL item comes across it; its object name
        // heads the text.
        auto *query = new TNkAdQuery(&sirket);
        query->setObjectName(u"Q_Liste"_s);
        query->SetSQL(u"SELECT * FROM SIRKET\r\nWHERE BLKODU > 0"_s);
        open(sirket.button);
        m_popup->InfoItem()->trigger(); // not assigned: nothing
        m_popup->SQLItem()->trigger();

        QStringList texts;
        const auto keep = [&texts](QObject *, const QString &text) { texts << text; };
        m_popup->BilgiItemOnClick = keep;
        m_popup->GetSQLItemOnClick = keep;
        m_popup->InfoItem()->trigger();
        m_popup->SQLItem()->trigger();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.at(0).contains(u"\r\nNot : Tarih filtrelemelerinde"_s));
        QVERIFY(texts.at(0).contains(u"\"11.11.1111\" şeklinde"_s));
        // Active is 0 because the query was never opened. A blank line closes its SQL.
        QCOMPARE(texts.at(1), u"Q_Liste: - Active : 0\r\nSELECT * FROM SIRKET\r\nWHERE BLKODU > 0\r\n\r\n"_s);
    }

    void namesAndFileStaySafe()
    {
        // A name becomes part of a section header. A closing bracket would end the header early
        // and a line break would split it, while an opening bracket does no harm. A name of spaces
        // only is refused.
        const QList<std::pair<QString, bool>> names{{u"Merkez"_s, true},  {u"Şube [1"_s, true}, {u"a]b"_s, false},
                                                    {u"a\r\nb"_s, false}, {u"a\nb"_s, false},   {u"  "_s, false}};
        for (const auto &[name, allowed] : names)
            QVERIFY2(TNkFFormExtPopup::KriterAdiGecerli(name) == allowed, qPrintable(name));

        // Dots and slashes in the user name turn into underscores, so the result is a plain file
        // name inside IniDizini.
        m_user = u"../../etc/x"_s;
        QCOMPARE(m_popup->CriteriaFile(), m_genel->IniDizini() + u"FFormKriter_____etc_x.ini"_s);
    }
};

MERKAN_TEST_MAIN(TestFilterPopup)
#include "tst_filterpopup.moc"
