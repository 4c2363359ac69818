/*
 * Gives the text edits of a form one shared right-click menu and restores each edit's saved look
 * from an INI file. The menu form, the style file, its folder and the on/off switch sit in one
 * process-wide state that the static methods share. AssignToForm sets that state up on demand,
 * reads the file again when the program's INI folder has changed, then marks, connects and styles
 * the edits it accepts. It does nothing without a general component.
 */
#include "controls/CustomContextMenuU.h"

#include "controls/F_CCMenuU.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Shared
{
    std::unique_ptr<TF_CCMenuF> menuForm;
    std::unique_ptr<NkIniFile> styleFile;
    QString folder;
    bool enabled = true;
};

Shared &shared()
{
    static Shared state;
    return state;
}

// Property set on a field once it is connected, so a second AssignToForm on the same form doesn't
// connect it twice.
const char *attachedMark = "nkSharedContextMenu";

} // namespace

TF_CCMenuF *TCustomContextMenu::MenuForm()
{
    return shared().menuForm.get();
}

NkIniFile *TCustomContextMenu::StyleFile()
{
    return shared().styleFile.get();
}

bool TCustomContextMenu::Enabled()
{
    return shared().enabled;
}

QString TCustomContextMenu::SectionOf(const QWidget &field)
{
    return QString::fromLatin1(field.window()->metaObject()->className()) + u'_' + field.objectName();
}

bool TCustomContextMenu::IsEdit(const QWidget &widget)
{
    if (qobject_cast<const QPlainTextEdit *>(&widget) || qobject_cast<const QTextEdit *>(&widget))
        return true;
    // the line edit inside a combo or spin box belongs to that control
    return qobject_cast<const QLineEdit *>(&widget) && !qobject_cast<QComboBox *>(widget.parentWidget())
           && !qobject_cast<QAbstractSpinBox *>(widget.parentWidget());
}

void TCustomContextMenu::readStyleFile()
{
    Shared &state = shared();
    // Switched back on first, so that a 0 read from an earlier folder doesn't outlive it. Only a
    // value of 0 turns the feature off; a missing file, section or key leaves it on.
    state.enabled = true;
    state.folder = TNkGenelCmp::First()->IniDizini();
    state.styleFile = std::make_unique<NkIniFile>(state.folder + u"InputStyle.ini"_s);
    if (state.styleFile->sectionExists(u"STYLE_STATE"_s)
        && state.styleFile->readString(u"STYLE_STATE"_s, u"ENABLED"_s, u"1"_s).trimmed() == u"0")
        state.enabled = false;
}

bool TCustomContextMenu::Initialize()
{
    if (!TNkGenelCmp::First())
        return false;
    Shared &state = shared();
    if (state.menuForm) {
        readStyleFile();
        return false;
    }
    state.menuForm = std::make_unique<TF_CCMenuF>();
    readStyleFile();
    return true;
}

// The menu form is a widget, so this has to run while the application object still exists. A later
// AssignToForm builds everything again.
void TCustomContextMenu::Release()
{
    shared().menuForm.reset();
    shared().styleFile.reset();
    shared().folder.clear();
}

void TCustomContextMenu::AssignToForm(QWidget *form)
{
    TNkGenelCmp *genel = TNkGenelCmp::First();
    if (!genel || !form)
        return;
    Shared &state = shared();
    if (!state.menuForm)
        Initialize();
    if (genel->IniDizini() != state.folder)
        readStyleFile();
    if (!state.enabled)
        return;
    for (QWidget *field : form->findChildren<QWidget *>()) {
        if (!IsEdit(*field) || field->property(attachedMark).toBool()
            || field->contextMenuPolicy() != Qt::DefaultContextMenu)
            continue; // edits with a menu of their own keep it
        field->setProperty(attachedMark, true);
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        // The field is also the context object, so the connection ends with it. The menu is looked
        // up at click time, which makes a click after Release do nothing.
        QObject::connect(field, &QWidget::customContextMenuRequested, field, [field](const QPoint &at) {
            if (TF_CCMenuF *menu = MenuForm())
                menu->PopupFor(field, field->mapToGlobal(at));
        });
        ApplyStyle(field);
    }
}

void TCustomContextMenu::ApplyStyle(QWidget *field)
{
    const Shared &state = shared();
    if (!field || !state.enabled || !state.styleFile)
        return;
    const QString section = SectionOf(*field);
    if (!state.styleFile->sectionExists(section))
        return;
    // a field placed by hand keeps its height under a bigger font
    const QLayout *layout = field->parentWidget() ? field->parentWidget()->layout() : nullptr;
    // The height must be fixed before the look is applied, while it is still the designed one.
    // Fields managed by a layout are left to it.
    if (!layout || layout->indexOf(field) < 0)
        field->setFixedHeight(field->height());
    NkFieldLook::read(*state.styleFile, section, NkFieldLook::of(*field)).applyTo(*field);
}
