/*
 * Creates a form once and prepares it for use: language, shortcuts, grids, combo widths, filter
 * settings, tab and navigation captions, and the stored window placement. FormGoster does much of
 * this in one walk over the components; what needs the complete set, such as a placement without
 * storage, is remembered in a FormWalk and handled after the walk. The shortcut methods read two
 * ini files, one with a section per form and one for the record commands. The rest are layout
 * helpers, some of which signal handlers call again when a tab or a combo's list changes.
 */
#include "formkit/NkGenelUi.h"

#include "controls/CustomContextMenuU.h"
#include "controls/NKFormHeader.h"
#include "controls/NkFFormExtPopup.h"
#include "controls/NkFiltreChoice.h"
#include "controls/NkFiltreDateTime.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFilterOptionsButton.h"
#include "formkit/NkFormPlacement.h"
#include "formkit/NkFormWalk.h"
#include "formkit/NkTabAccelerator.h"
#include "grid/NKRXDBGrid.h"
#include "platform/FileNameCase.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The position here is also the index into NavigationCaptions and FormWalk::navigation, so the
// three must keep the same order.
const QStringList NavigationButtons{u"BtnFirst"_s, u"BtnPrior"_s, u"BtnNext"_s, u"BtnLast"_s};
const char *const NavigationCaptions[] = {"İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt"};

// Record commands, the line of "Database.ini" each takes its shortcut from,
// and the shortcut used while that file does not exist.
struct RecordCommand
{
    // Lower case, because KisayolAktarNavigator lowers the action's name before comparing; the
    // line name is upper case because readRecordShortcuts raises the names it reads.
    const char *action;
    const char *line;
    const char *defaultShortcut;
};
constexpr RecordCommand RecordCommands[] = {
    {"dsprior", "PRIOR", "PgUp"},       {"dsnext", "NEXT", "PgDn"},    {"dsinsert", "INSERT", "Ctrl+F2"},
    {"dsdelete", "DELETE", "Ctrl+F3"},  {"dscancel", "CANCEL", "F3"},    {"dspost", "POST", "Alt+F2"},
    {"dsrefresh", "REFRESH", ""},
};

// A shortcut text as the suite's programs write it ("Ctrl+F2", "PgUp"); an
// unreadable text gives none.
QKeySequence shortcutOf(const QString &text)
{
    QString portable = text.trimmed();
    // the two key names those programs spell their own way
    if (portable.endsWith(u"PgDn"_s, Qt::CaseInsensitive))
        portable = portable.chopped(4) + u"PgDown"_s;
    else if (portable.endsWith(u"BkSp"_s, Qt::CaseInsensitive))
        portable = portable.chopped(4) + u"Backspace"_s;
    // Ctrl+PgDn has become Ctrl+PgDown by now, the spelling Qt's portable format reads.
    const QKeySequence sequence = QKeySequence::fromString(portable, QKeySequence::PortableText);
    // One unknown key drops the whole sequence, including its readable parts.
    for (int i = 0; i < sequence.count(); ++i)
        if (sequence[i].key() == Qt::Key_unknown)
            return {};
    return sequence;
}

// "Database.ini": NAME=value lines, names in any case.
QHash<QString, QString> readRecordShortcuts(QFile &file)
{
    QHash<QString, QString> lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype equals = line.indexOf(u'=');
        // A line without a name before the sign is skipped. For Next = PgDn the key is NEXT and
        // the value keeps its leading space, which shortcutOf trims; for a repeated name the later
        // line wins.
        if (equals > 0)
            lines.insert(line.left(equals).trimmed().toUpper(), line.mid(equals + 1));
    }
    return lines;
}

class HeaderDoubleClick : public QObject
{
public:
    // The header owns the filter, so it needs no deletion elsewhere and ends with the header.
    explicit HeaderDoubleClick(TNKFormHeader *header) : QObject(header) { header->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            NkGenelUi::FormMinimizeMaximize(static_cast<QWidget *>(watched)->window());
        // The event is passed on, so the header still gets the double click itself.
        return QObject::eventFilter(watched, event);
    }
};

// What the walk over a form remembers for the steps after it.
struct FormWalk
{
    QActionGroup *commands = nullptr;
    QAbstractButton *navigation[4] = {};
    QStatusBar *statusBar = nullptr;
    TNkFormPlacement *placement = nullptr;
    TNkAppIniFileStorage *storage = nullptr;
    // Shared by the form's tab widgets, so the accelerator choice for one can take account of the
    // others.
    QString usedAccelerators;
};

} // namespace

bool NkGenelUi::IsListForm(const QWidget *form)
{
    return form && form->objectName().toLower().startsWith(u"f_"_s);
}

void NkGenelUi::FormGoster(const std::function<QWidget *()> &create, QPointer<QWidget> &form,
                           TNkFFormExtPopup *popup, bool gridEndKey, bool hideRecordCount) const
{
    // An existing form is left as it is. The QPointer turns null when the form is deleted, and the
    // next call then builds a new one. Showing the form is left to the caller.
    if (form)
        return;
    // Deletes the half-prepared form if a later step throws. create must return a widget, since
    // the result is used without a test.
    std::unique_ptr<QWidget> created(create());
    QWidget *f = created.get();
    m_genel.FieldToUnicode(f, false);
    TCustomContextMenu::AssignToForm(f);
    m_genel.ControlDilYukle(f);

    auto *header = f->findChild<TNKFormHeader *>(u"NkFormHeader1"_s);
    if (header)
        new HeaderDoubleClick(header);
    f->setWindowTitle(header ? header->Title() : QString());

    const bool listForm = IsListForm(f);
    FormWalk walk;
    nkWalkComponents(f, [&](QObject *component) {
        if (auto *list = qobject_cast<QActionGroup *>(component)) {
            // actions answer their shortcuts only on a widget
            list->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
            f->addActions(list->actions());
            if (list->objectName() == u"ActionKS"_s) {
                walk.commands = list;
                KisayolAktarForm(list);
            } else if (list->objectName() == u"ActionDS"_s) {
                KisayolAktarNavigator(list);
            }
        }
        const qsizetype navigation = NavigationButtons.indexOf(component->objectName());
        if (auto *button = qobject_cast<QAbstractButton *>(component); button && navigation >= 0) {
            walk.navigation[navigation] = button;
        } else if (auto *action = qobject_cast<QAction *>(component);
                   action && action->objectName() == u"KAYIT_SAYISI"_s) {
            action->setVisible(!hideRecordCount);
            action->setEnabled(!hideRecordCount);
        } else if (auto *grid = qobject_cast<TNKRXDBGrid *>(component)) {
            grid->KeyVK_END = gridEndKey;
            grid->SetGenelCmp(&m_genel);
            if (listForm)
                grid->Nk_Options |= TNkOption::Export_Graphics;
        } else if (auto *pages = qobject_cast<QTabWidget *>(component)) {
            for (int i = 0; i < pages->count(); ++i)
                pages->setTabText(i, nkTabAccelerator(pages->tabText(i), walk.usedAccelerators));
            QObject::connect(pages, &QTabWidget::currentChanged, pages, [pages] { PageControlChange(pages); });
        } else if (auto *radio = qobject_cast<TNkFiltreRadioGroup *>(component)) {
            radio->update();
        } else if (auto *statusBar = qobject_cast<QStatusBar *>(component)) {
            walk.statusBar = statusBar;
        } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
            ComboBoxAutoDropDownWidht(combo);
            // the list follows its items
            for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
                QObject::connect(combo->model(), signal, combo, [combo] { ComboBoxAutoDropDownWidht(combo); });
            QObject::connect(combo->model(), &QAbstractItemModel::modelReset, combo,
                             [combo] { ComboBoxAutoDropDownWidht(combo); });
        } else if (auto *date = qobject_cast<TNkFiltreDateEdit *>(component)) {
            date->DatabaseType = quint16(m_genel.DatabaseType);
            date->F_FieldType = m_genel.SadeceTarih ? dtDateOrTime : dtTimeStamp;
        } else if (auto *time = qobject_cast<TNkFiltreTimeEdit *>(component)) {
            time->DatabaseType = quint16(m_genel.DatabaseType);
        } else if (auto *placement = qobject_cast<TNkFormPlacement *>(component)) {
            if (!walk.placement)
                walk.placement = placement;
        } else if (auto *storage = qobject_cast<TNkAppIniFileStorage *>(component)) {
            if (!walk.storage)
                walk.storage = storage;
        }
        // Stands outside the chain above, so a component already taken by one of its branches can
        // still get this setting.
        if (auto *options = dynamic_cast<NkTextFilterOptions *>(component))
            options->F_Collate = m_genel.DBCollate;
        if (auto *toolbar = qobject_cast<QToolBar *>(component); toolbar && !m_genel.TurkceAraYuz())
            SetToolBarWidth(toolbar);
    });

    for (int i = 0; i < 4; ++i) {
        QAbstractButton *button = walk.navigation[i];
        if (!button)
            continue;
        QFont font = button->font();
        font.setBold(false);
        button->setFont(font);
        button->setText(m_genel._(QString::fromUtf8(NavigationCaptions[i])));
        // Captions need room: a button of 84 pixels or less shows its icon alone, though its text
        // stays set.
        if (auto *tool = qobject_cast<QToolButton *>(button))
            tool->setToolButtonStyle(button->width() > 84 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    }

    if (listForm && walk.statusBar && popup) {
        auto *button = new TNkFilterOptionsButton(popup, walk.statusBar);
        button->setObjectName(u"Button_FiltreKaydet"_s);
        button->setText(m_genel._(u"Filtreleme Seçenekleri"_s));
        button->setToolTip(button->text() + u" (Ctrl+F)"_s);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedSize(180, 17);
        button->setCursor(Qt::PointingHandCursor);
        // the right end of the status bar
        walk.statusBar->addPermanentWidget(button);
        if (walk.commands) {
            // As a child of the group the action joins it, so ActionListEnabled on that group
            // covers it too. It is made after KisayolAktarForm has run, so the shortcut file does
            // not change its key.
            auto *find = new QAction(walk.commands);
            find->setShortcut(QKeySequence(u"Ctrl+F"_s));
            f->addAction(find);
            QObject::connect(find, &QAction::triggered, button, &TNkFilterOptionsButton::OpenMenu);
        }
    }

    // A form that brings its own storage is left to it; otherwise one is created and the placement
    // restored at once.
    if (walk.placement && !walk.storage)
        CreateJvStorage(f, walk.placement);
    // The pointer is filled last, so callers find either no form or a fully prepared one. From
    // here the form's lifetime is the caller's concern, for a QPointer deletes nothing.
    form = created.release();
}

void NkGenelUi::FormMinimizeMaximize(QWidget *form)
{
    if (form->isMaximized())
        form->showNormal();
    else if (form->windowFlags() & Qt::WindowMaximizeButtonHint)
        form->showMaximized();
}

void NkGenelUi::KisayolAktarForm(QActionGroup *list) const
{
    const QWidget *form = list->parent() && list->parent()->isWidgetType()
        ? static_cast<QWidget *>(list->parent())->window()
        : nullptr;
    if (!form)
        return;
    // the suite's programs write the shortcut files
    const NkIniFile ini(platform::resolvePathNoCase(m_genel.KisayolDizini(), u"ShortCuts.ini"_s));
    const QString section = form->objectName();
    if (!ini.sectionExists(section))
        return;
    // The action's present shortcut is the default, so an action without a line in the section
    // keeps it; a line that shortcutOf cannot read clears it.
    for (QAction *action : list->actions())
        action->setShortcut(shortcutOf(ini.readString(section, action->objectName(),
                                                      action->shortcut().toString(QKeySequence::PortableText))));
}

void NkGenelUi::KisayolAktarNavigator(QActionGroup *list) const
{
    QFile file(platform::resolvePathNoCase(m_genel.KisayolDizini(), u"Database.ini"_s));
    // One decision for the whole list: once the file opens, the built-in shortcuts are out of use.
    // With NEXT=PgDn as its one line, dsnext gets PgDown and the other record commands get no
    // shortcut.
    const bool fromFile = file.open(QIODevice::ReadOnly | QIODevice::Text);
    const QHash<QString, QString> lines = fromFile ? readRecordShortcuts(file) : QHash<QString, QString>();
    for (QAction *action : list->actions()) {
        const QString name = action->objectName().toLower();
        for (const RecordCommand &command : RecordCommands) {
            if (name != QLatin1StringView(command.action))
                continue;
            action->setShortcut(shortcutOf(fromFile ? lines.value(QString::fromLatin1(command.line))
                                                    : QString::fromLatin1(command.defaultShortcut)));
        }
    }
}

void NkGenelUi::TabSheetOnShow(QWidget *sheet)
{
    // Focus is set just on a page that is showing, so a page change while the form is still hidden
    // does nothing here.
    if (sheet && sheet->isVisible() && sheet->isEnabled())
        sheet->setFocus();
}

void NkGenelUi::PageControlChange(QTabWidget *pages)
{
    TabSheetOnShow(pages->currentWidget());
}

int NkGenelUi::GetTextWidth(const QWidget *form, const QString &text)
{
    return form->fontMetrics().horizontalAdvance(text);
}

void NkGenelUi::ComboBoxAutoDropDownWidht(QComboBox *combo)
{
    const QWidget *form = combo->window();
    int width = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const int textWidth = GetTextWidth(form, combo->itemText(i));
        if (textWidth > width)
            width = textWidth + 40;
    }
    // Widens the drop-down list, not the combo box. An empty combo gives 0, which lifts an earlier
    // minimum.
    combo->view()->setMinimumWidth(width);
}

void NkGenelUi::SetToolBarWidth(QToolBar *toolbar)
{
    const QWidget *parent = toolbar->parentWidget();
    // Captions stay whole when none are shown or when the toolbar fits its parent with 10 pixels
    // to spare.
    if (!parent || toolbar->toolButtonStyle() == Qt::ToolButtonIconOnly
        || toolbar->sizeHint().width() <= parent->width() - 10)
        return;
    QList<QAction *> captioned;
    for (QAction *action : toolbar->actions()) {
        const auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
        if (button && action->isVisible() && !action->text().trimmed().isEmpty())
            captioned << action;
    }
    if (captioned.isEmpty())
        return;
    // Equal shares: a parent 410 wide with 5 captions gives 80 each. The return above keeps an
    // empty list from dividing by zero.
    const int available = (parent->width() - 10) / int(captioned.size());
    const QFontMetrics metrics = toolbar->fontMetrics();
    for (QAction *action : captioned) {
        QString caption = action->text();
        if (metrics.horizontalAdvance(caption) + 10 <= available)
            continue;
        // Cuts from the end until the text, two dots and 10 pixels of margin fit: at 80 available,
        // text with dots may take 70. If nothing fits, the dots alone remain.
        do
            caption = caption.chopped(1).trimmed();
        while (!caption.isEmpty() && metrics.horizontalAdvance(caption + u".."_s) + 10 > available);
        action->setText(caption + u".."_s);
    }
}

void NkGenelUi::CreateJvStorage(QWidget *form, TNkFormPlacement *placement) const
{
    auto *storage = new TNkAppIniFileStorage(form);
    storage->setObjectName(u"JvAppIniFileStorage1"_s);
    storage->FileName = m_genel.FormAyarDizini() + QString::fromLatin1(form->metaObject()->className()) + u".ini"_s;
    // The storage gets its file name and is attached before the restore, which depends on it. The
    // file is named after the form's class, so forms of one class share it.
    placement->SetIniStorage(storage);
    placement->RestoreFormPlacement();
}
