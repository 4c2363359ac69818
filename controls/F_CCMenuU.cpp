/*
 * Runs the shared edit menu and the small settings panel behind its last entry. PopupFor first
 * calls PrepareFor, which records the clicked field, its INI section and its present look; the
 * menu commands and the panel's buttons then work on that record. The colour and font choices
 * change only the recorded look. GorunumAyari shows the panel in a modal window and, once
 * confirmed, writes the look to the style file and applies it to the field.
 */
#include "controls/F_CCMenuU.h"

#include "controls/CustomContextMenuU.h"
#include "controls/FileSearch.h"
#include "controls/NkPanelWindow.h"
#include "core/NkTranslation.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"
#include "ui_F_CCMenuU.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// QLineEdit::del removes the selection, or the character after the cursor when nothing is
// selected.
void deleteSelection(QLineEdit *edit)
{
    edit->del();
}

template <class TextEdit>
void deleteSelection(TextEdit *edit)
{
    // textCursor() returns a copy, but removing text through it edits the document itself. Without
    // a selection nothing is removed.
    edit->textCursor().removeSelectedText();
}

// The three edit classes share these method names but no base class that declares them, hence a
// template. An id not listed here selects all.
template <class Edit>
void runOn(Edit *edit, const QString &command)
{
    if (command == u"undo")
        edit->undo();
    else if (command == u"cut")
        edit->cut();
    else if (command == u"copy")
        edit->copy();
    else if (command == u"paste")
        edit->paste();
    else if (command == u"delete")
        deleteSelection(edit);
    else
        edit->selectAll();
}

// The standard edit commands on whichever kind of text edit the menu serves.
void runEditCommand(QWidget *field, const QString &command)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        runOn(line, command);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        runOn(plain, command);
    else if (auto *rich = qobject_cast<QTextEdit *>(field))
        runOn(rich, command);
}

} // namespace

TF_CCMenuF::TF_CCMenuF(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TF_CCMenuF>())
{
    ui->setupUi(this);
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"CustomPopupMenu"_s);
    const auto command = [this](const QString &name, const QString &caption, const QString &id) {
        QAction *action = m_menu->addAction(caption);
        action->setObjectName(name);
        // The id is fixed per action, while m_field is read when the action fires, so one menu
        // serves whichever field was prepared last.
        connect(action, &QAction::triggered, this, [this, id] { runEditCommand(m_field, id); });
    };
    command(u"GeriAl"_s, u"Geri Al"_s, u"undo"_s);
    m_menu->addSeparator();
    command(u"Kes"_s, u"Kes"_s, u"cut"_s);
    command(u"Kopyala"_s, u"Kopyala"_s, u"copy"_s);
    command(u"Yapistir"_s, u"Yapıştır"_s, u"paste"_s);
    command(u"Sil"_s, u"Sil"_s, u"delete"_s);
    m_menu->addSeparator();
    command(u"TumunuSec"_s, u"Tümünü Seç"_s, u"selectAll"_s);
    m_menu->addSeparator();
    QAction *look = m_menu->addAction(u"Görünüm Ayarı"_s);
    look->setObjectName(u"GorunumAyari"_s);
    connect(look, &QAction::triggered, this, &TF_CCMenuF::GorunumAyari);

    connect(ui->ColorArkaPlan, &QPushButton::clicked, this, &TF_CCMenuF::chooseColour);
    connect(ui->BtnYaziGorunumu, &TsBitBtnNK::OnClick, this, &TF_CCMenuF::chooseFont);
    connect(ui->BtnVarsayilan, &TsBitBtnNK::OnClick, this, &TF_CCMenuF::VarsayilanGorunumuYukle);
    connect(ui->BtnTamam, &TsBitBtnNK::OnClick, this, [this] {
        // The window pointer is set only while GorunumAyari runs its dialog; at other times the
        // button does nothing.
        if (m_panelWindow)
            m_panelWindow->accept();
    });
    connect(ui->BtnIptal, &TsBitBtnNK::OnClick, this, [this] {
        if (m_panelWindow)
            m_panelWindow->reject();
    });
    ui->PanelFontStyle->hide();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
TF_CCMenuF::~TF_CCMenuF() = default;

QAction *TF_CCMenuF::MenuItem(const QString &name) const
{
    return m_menu->findChild<QAction *>(name);
}

QWidget *TF_CCMenuF::PanelFontStyle() const
{
    return ui->PanelFontStyle;
}

// Needs a non-null field. Looks chosen earlier but not confirmed are dropped here, since the
// record is taken afresh from the field.
void TF_CCMenuF::PrepareFor(QWidget *field)
{
    // the menu follows the language in use now
    if (TNkGenelCmp *genel = TNkGenelCmp::First())
        if (auto *translator = qobject_cast<TFileSearch *>(genel->FileSearch.data())) {
            translator->ReLoadOrginal(this);
            translator->DilDosyasiYukle(this, true);
        }
    m_field = field;
    m_section = TCustomContextMenu::SectionOf(*field);
    m_look = NkFieldLook::of(*field);
    showColour();
}

void TF_CCMenuF::PopupFor(QWidget *field, const QPoint &at)
{
    PrepareFor(field);
    m_menu->popup(at);
}

void TF_CCMenuF::showColour()
{
    ui->ColorArkaPlan->setStyleSheet(u"background: %1;"_s.arg(m_look.colour.name()));
}

void TF_CCMenuF::chooseColour()
{
    const QColor colour = QColorDialog::getColor(m_look.colour, this);
    // A cancelled colour dialog returns an invalid colour, and the recorded one stays.
    if (colour.isValid()) {
        m_look.colour = colour;
        showColour();
    }
}

// The font dialog has no colour: the text colour is asked right after it.
void TF_CCMenuF::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_look.font(), this);
    // Cancelling the font dialog changes nothing; cancelling only the colour dialog after it keeps
    // the new font with the old text colour.
    if (!ok)
        return;
    m_look.setFont(font);
    const QColor colour = QColorDialog::getColor(m_look.fontColour, this, ui->BtnYaziGorunumu->text());
    if (colour.isValid())
        m_look.fontColour = colour;
}

void TF_CCMenuF::GorunumAyari()
{
    if (!m_field)
        return;
    const NkFieldLook before = NkFieldLook::of(*m_field);
    NkPanelWindow window(ui->PanelFontStyle, nkTranslate(u"Görünüm Ayarı"_s), m_field->window());
    m_panelWindow = &window;
    // exec() below blocks, so the hook is queued to run inside the window's own event loop, when
    // the window can already be driven.
    if (OnPanelWindow)
        QMetaObject::invokeMethod(&window, [this, &window] { OnPanelWindow(window); }, Qt::QueuedConnection);
    const bool confirmed = window.exec() == QDialog::Accepted;
    // The window is a local object, so the pointer must not outlast this call.
    m_panelWindow = nullptr;
    NkIniFile *styles = TCustomContextMenu::StyleFile();
    // The field is tested again because it can be destroyed while the dialog is open. An unchanged
    // look writes nothing, so no section is made for it.
    if (!confirmed || m_look == before || !styles || !m_field)
        return;
    m_look.write(*styles, m_section);
    styles->updateFile();
    // ApplyStyle reads the section back from the same file object, so the write has to come first.
    TCustomContextMenu::ApplyStyle(m_field);
}

void TF_CCMenuF::VarsayilanGorunumuYukle()
{
    if (NkIniFile *styles = TCustomContextMenu::StyleFile()) {
        styles->eraseSection(m_section);
        styles->updateFile();
    }
    if (TNkGenelCmp *genel = TNkGenelCmp::First())
        genel->MesajBilgiB(nkTranslate(u"Ayarların aktif olabilmesi için formu yeniden açınız."_s));
    // Rejecting makes GorunumAyari return before its write; accepting could put the section just
    // erased back into the file.
    if (m_panelWindow)
        m_panelWindow->reject();
}
