/*
 * Builds the menu once and refills its submenus from the user's criteria file each time it is
 * about to open. Each set's entry carries its full section name as action data, and the click
 * handlers read it back through sender(). Saving, loading and the two info texts are handed to
 * callbacks; deleting is done here on the file. SetComponent has to run before the menu is used on
 * a form, because the captions, the file path and the messages all come from m_genel.
 */
#include "controls/NkFFormExtPopup.h"

#include "core/NkMessageBox.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"

#include <QMenu>
#include <QRegularExpression>
#include <QWidget>

using namespace Qt::StringLiterals;

// The menu has no parent widget, so the unique_ptr owns it, and its submenus and actions go with
// it. Captions stay empty until SetComponent.
TNkFFormExtPopup::TNkFFormExtPopup(QObject *owner) : QObject(owner), m_menu(std::make_unique<QMenu>())
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, &TNkFFormExtPopup::popup);
    m_save = m_menu->addMenu(QString());
    m_new = m_save->addAction(QString());
    connect(m_new, &QAction::triggered, this, &TNkFFormExtPopup::saveClicked);
    m_load = m_menu->addMenu(QString());
    m_delete = m_menu->addMenu(QString());
    m_info = m_menu->addAction(QString());
    connect(m_info, &QAction::triggered, this, &TNkFFormExtPopup::infoClicked);
    m_sql = m_menu->addAction(QString());
    connect(m_sql, &QAction::triggered, this, &TNkFFormExtPopup::sqlClicked);
}

// Defined here because the unique_ptr needs the complete QMenu type to delete it; the header only
// declares the class.
TNkFFormExtPopup::~TNkFFormExtPopup() = default;

void TNkFFormExtPopup::SetComponent(TNkGenelCmp *genel, const QString *kullaniciAdi)
{
    m_genel = genel;
    // The address is kept, not the text: the string must outlive this object, and a later change
    // of user name takes effect at the next CriteriaFile call.
    m_kullaniciAdi = kullaniciAdi;
    m_save->setTitle(genel->_(u"Filtreleme Kriterlerini Kaydet"_s));
    m_new->setText(genel->_(u"Yeni Kriter"_s));
    m_load->setTitle(genel->_(u"Filtreleme Kriteri Yükle"_s));
    m_delete->setTitle(genel->_(u"Filtreleme Kriteri Sil"_s));
    m_info->setText(genel->_(u"Bilgi"_s));
    m_sql->setText(genel->_(u"Filtre Formunda Kullanılan SQL ler"_s));
}

QString TNkFFormExtPopup::GetBilgiMesaj() const
{
    return m_genel->_(u"Filtreleme formlarında sürekli kullandığınız filtreleme "
                      u"kriterlerini, bu bölüm sayesinde "
                      "kaydedebilir, daha sonra tekrar çağırabilirsiniz."_s)
        + u"\r\n"_s
        + m_genel->_(u"Not : Tarih filtrelemelerinde günün tarihini atmak için, "
                     u"tarih nesnelerine; \"11.11.1111\" "
                     "şeklinde giriş yapmalısınız."_s);
}

QWidget *TNkFFormExtPopup::Form() const
{
    return m_component ? m_component->window() : nullptr;
}

QString TNkFFormExtPopup::CriteriaFile() const
{
    // the user name comes from outside: it names a file, never a path
    static const QRegularExpression unsafe(u"[/\\\\:*?\"<>|]|\\.\\."_s);
    // Works on a copy, so the caller's name stays as it is. For example "../x" becomes "__x": one
    // underscore for the two dots, one for the slash.
    const QString user = m_kullaniciAdi ? QString(*m_kullaniciAdi).replace(unsafe, u"_"_s) : QString();
    return m_genel->IniDizini() + u"FFormKriter_"_s + user + u".ini"_s;
}

bool TNkFFormExtPopup::KriterAdiGecerli(const QString &name)
{
    // A ']' would end the section header early and a line break would split it. A '|' is allowed,
    // since popup() cuts the caption at the first one.
    return !name.trimmed().isEmpty() && !name.contains(u']') && !name.contains(u'\r') && !name.contains(u'\n');
}

QString TNkFFormExtPopup::formSectionPrefix() const
{
    const QWidget *form = Form();
    if (!form)
        return {};
    // A form of class TList with FormPrefix "A" gives "TListA|"; without that property it gives
    // "TList|". The closing bar keeps "TList" from matching sections of "TListe". The empty result
    // for no form would match every section, so callers test Form() first.
    return QString::fromLatin1(form->metaObject()->className()) + form->property("FormPrefix").toString() + u'|';
}

// Returns the action at index, or appends one when the menu is too short. The handler is connected
// only on creation, so a reused action doesn't fire twice. Indexes must come in rising order, as
// in popup(), so that an appended action lands at the index asked for.
QAction *TNkFFormExtPopup::entry(QMenu *menu, int index, void (TNkFFormExtPopup::*handler)())
{
    const QList<QAction *> actions = menu->actions();
    if (index < actions.size())
        return actions.at(index);
    QAction *action = menu->addAction(QString());
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TNkFFormExtPopup::popup()
{
    // Entries are kept for reuse, so old ones are hidden first: after five sets shrink to three,
    // the last two stay invisible. Only the "new" entry remains.
    for (QMenu *menu : {m_save, m_load, m_delete})
        for (QAction *action : menu->actions())
            action->setVisible(action == m_new);
    QStringList sections;
    if (Form()) {
        const QString prefix = formSectionPrefix();
        for (const QString &section : NkIniFile(CriteriaFile()).sectionNames())
            if (section.startsWith(prefix, Qt::CaseInsensitive))
                sections << section;
    }
    for (int i = 0; i < sections.size(); ++i) {
        const QString &section = sections.at(i);
        const QString caption = section.mid(section.indexOf(u'|') + 1);
        const auto place = [&](QMenu *menu, int index, void (TNkFFormExtPopup::*handler)()) {
            QAction *action = entry(menu, index, handler);
            action->setText(caption);
            action->setToolTip(section);
            action->setData(section);
            action->setVisible(true);
        };
        // The save submenu has m_new at index 0, so set i sits at i + 1 there, but at i in the
        // other two.
        place(m_save, i + 1, &TNkFFormExtPopup::saveClicked);
        place(m_load, i, &TNkFFormExtPopup::loadClicked);
        place(m_delete, i, &TNkFFormExtPopup::deleteClicked);
    }
    m_load->setEnabled(!sections.isEmpty());
    m_delete->setEnabled(!sections.isEmpty());
}

void TNkFFormExtPopup::saveClicked()
{
    // m_new has no data, so its click passes an empty section, which means a new name is to be
    // asked for.
    const auto *action = qobject_cast<QAction *>(sender());
    if (FFormPopupKriteriKaydet && Form())
        FFormPopupKriteriKaydet(Form(), CriteriaFile(), action ? action->data().toString() : QString());
}

void TNkFFormExtPopup::loadClicked()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (FFormPopupKriteriYukle && Form() && action)
        FFormPopupKriteriYukle(Form(), CriteriaFile(), action->data().toString());
}

void TNkFFormExtPopup::deleteClicked()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action || !Form())
        return;
    const QString section = action->data().toString();
    // another form's sets are not this form's to delete
    if (!section.startsWith(formSectionPrefix(), Qt::CaseInsensitive))
        return;
    // Any answer but yes leaves the file untouched.
    if (m_genel->MesajYESNO(m_genel->_(u"Seçilen kayıt silinsin mi?"_s), NkMsg::DefaultButton2, NkMsg::IconQuestion)
        != NkMsg::IdYes)
        return;
    NkIniFile ini(CriteriaFile());
    // The menu entries are not removed here; popup() reads the file again at the next opening.
    ini.eraseSection(section);
    ini.updateFile();
}

void TNkFFormExtPopup::infoClicked()
{
    if (BilgiItemOnClick)
        BilgiItemOnClick(m_info, GetBilgiMesaj());
}

void TNkFFormExtPopup::sqlClicked()
{
    if (!GetSQLItemOnClick || !Form())
        return;
    QString text;
    // Finds queries at any depth below the form, but only those that are its QObject descendants.
    // A query named q1 that is open starts its block with "q1: - Active : 1", followed by its SQL
    // and a blank line.
    for (const TNkAdQuery *query : Form()->findChildren<TNkAdQuery *>())
        text += query->objectName() + u": - Active : "_s + (query->Active() ? u"1"_s : u"0"_s) + u"\r\n"_s
            + query->SQL() + u"\r\n\r\n"_s;
    GetSQLItemOnClick(m_sql, text);
}
