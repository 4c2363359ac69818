// Rewriting the texts of a form through the loaded language file.
#include "controls/FileSearch.h"

#include "controls/FormTrsObject.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWizard>

using namespace Qt::StringLiterals;

namespace {

// Object name of the combo box whose items kindRule leaves untranslated.
const QString LanguageChooser = u"ComboLANG"_s;

// Every object below root, parents first, leaving out the inner parts of
// composite widgets (a combo box's list, a view's scroll bars and editors).
void forEachBelow(QObject *root, const std::function<void(QObject *)> &visit)
{
    // The root itself is not visited. The loop runs over the live child list, so visit must not
    // add or remove children of the object being walked.
    for (QObject *child : root->children()) {
        // The store of source texts is a child of the form too, but not a part of its surface.
        if (qobject_cast<TFormTrsObject *>(child))
            continue;
        visit(child);
        // The composite itself has been visited by now; only the descent into it is left out.
        if (!qobject_cast<QComboBox *>(child) && !qobject_cast<QAbstractItemView *>(child)
            && !qobject_cast<QAbstractSpinBox *>(child))
            forEachBelow(child, visit);
    }
}

NkTextAccess propertyText(QObject *object, const char *name)
{
    // Both functions keep the bare object and name pointers. The name must outlive them, which the
    // string literals passed here do, and a stored access may only be called while the object
    // lives; ReLoadOrginal checks that through the record's Instance.
    return {[object, name] { return object->property(name).toString(); },
            [object, name](const QString &text) { object->setProperty(name, text); }};
}

NkListAccess propertyList(QObject *object, const char *name)
{
    return {[object, name] { return object->property(name).toStringList(); },
            [object, name](const QStringList &lines) { object->setProperty(name, lines); }};
}

NkListAccess comboItems(QComboBox *combo)
{
    return {[combo] {
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                return items;
            },
            [combo](const QStringList &items) {
                // Item by item, so the current item and the item data stay.
                for (int i = 0; i < combo->count() && i < items.size(); ++i)
                    combo->setItemText(i, items[i]);
            }};
}

NkTextAccess headerText(QAbstractItemModel *model, int section)
{
    // A model that does not implement setHeaderData for its columns ignores the write and keeps
    // its title.
    return {[model, section] { return model->headerData(section, Qt::Horizontal).toString(); },
            [model, section](const QString &text) { model->setHeaderData(section, Qt::Horizontal, text); }};
}

NkTextAccess modelText(const QPersistentModelIndex &index)
{
    // The persistent index follows its node when rows are inserted, moved or sorted, so a restore
    // reaches the same node later. Once the node is removed the index turns invalid: reading gives
    // an empty text and writing does nothing.
    return {[index] { return index.data().toString(); },
            [index](const QString &text) {
                if (index.isValid())
                    const_cast<QAbstractItemModel *>(index.model())->setData(index, text);
            }};
}

void forEachNode(QAbstractItemModel *model, const QModelIndex &parent, const std::function<void(QModelIndex)> &visit)
{
    // Depth first, each node before its children, and column 0 only: texts in further columns of a
    // tree are not visited.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        visit(index);
        forEachNode(model, index, visit);
    }
}

// Objects that show their action's text have no text of their own.
bool followsAction(QObject *object)
{
    // A default action sets the button's text and hint, so translating the action is enough.
    if (auto *button = qobject_cast<QToolButton *>(object))
        return button->defaultAction() != nullptr;
    // A menu's own action shows the menu's title, which is handled through the menu as its "title"
    // property.
    if (auto *action = qobject_cast<QAction *>(object))
        if (auto *menu = qobject_cast<QMenu *>(action->parent()))
            return menu->menuAction() == action;
    return false;
}

// The property that holds an object's caption, if it has one.
const char *captionProperty(QObject *object)
{
    // This test has to come first, since a tool button is also a QAbstractButton and would
    // otherwise be given "text" below.
    if (followsAction(object))
        return nullptr;
    if (qobject_cast<QLabel *>(object) || qobject_cast<QAbstractButton *>(object) || qobject_cast<QAction *>(object))
        return "text";
    if (qobject_cast<QGroupBox *>(object) || qobject_cast<QMenu *>(object))
        return "title";
    if (object->metaObject()->indexOfProperty("Caption") >= 0)
        return "Caption";
    return nullptr;
}

bool hasProperty(QObject *object, const char *name, QMetaType::Type type)
{
    // The type must match exactly, so an "Items" property that holds something other than a string
    // list is passed over. Only declared properties are found, not dynamic ones.
    const int index = object->metaObject()->indexOfProperty(name);
    return index >= 0 && object->metaObject()->property(index).typeId() == type;
}

// One translation pass over a form: the text and list steps, recording what
// they replace when a store is given.
class FormPass
{
public:
    FormPass(TFileSearch &search, TFormTrsObject *store) : m_search(search), m_store(store) {}

    void text(QObject *instance, const QString &which, const NkTextAccess &access)
    {
        // The text is looked up in key form. Without an entry the lookup returns that key, so a
        // text that encoding leaves as it is compares equal and is neither recorded nor written.
        // An empty text ends the same way.
        const QString current = access.get();
        const QString found = m_search.DegerBul(EncodeLngKey(current), true);
        if (found == current)
            return;
        // The record takes the text read before the write below, together with the access that can
        // put it back.
        if (m_store)
            m_store->TranslatedList().push_back({instance, which, current, {}, false, access, {}});
        access.set(DecodeLngValue(found));
    }

    void list(QObject *instance, const QString &which, const NkListAccess &access)
    {
        // Works on a copy of the whole list and writes it back once at the end, after all its
        // lines have been looked up.
        QStringList lines = access.get();
        for (QString &line : lines) {
            const QString found = m_search.DegerBul(EncodeLngKey(line), true);
            // With the key returned for a missing entry, only an empty line gives an empty result;
            // it stays as it is.
            if (found.isEmpty())
                continue;
            const QString shown = DecodeLngValue(found);
            // The shown text is recorded as well because ReLoadOrginal finds a list item by its
            // content, not by its position. Lines without an entry are recorded too.
            if (m_store)
                m_store->TranslatedList().push_back({instance, which, line, shown, true, {}, access});
            line = shown;
        }
        access.set(lines);
    }

    // Tree nodes and wizard titles are looked up as they stand.
    void plain(QObject *instance, const NkTextAccess &access, bool record)
    {
        const QString current = access.get();
        if (current.isEmpty())
            return;
        // Unlike in text(), a node is recorded even when the lookup finds no entry. Wizard titles
        // come with record false, so ReLoadOrginal does not put them back.
        if (record && m_store)
            m_store->TranslatedList().push_back({instance, u"node"_s, current, {}, false, access, {}});
        access.set(m_search.DegerBul(current, true));
    }

    void columns(QObject *instance, QAbstractItemModel *model)
    {
        // Sections without a title are skipped, and the section number becomes part of the
        // record's name, as in "column 1".
        for (int section = 0; section < model->columnCount(); ++section)
            if (!headerText(model, section).get().isEmpty())
                text(instance, u"column %1"_s.arg(section), headerText(model, section));
    }

    // The first rule that fits the kind of object.
    void kindRule(QObject *object)
    {
        // The order of the tests matters where one class derives from another: QTreeWidget is also
        // a QAbstractItemView, and testing for the general view first would translate its columns
        // but leave out its nodes.
        if (auto *combo = qobject_cast<QComboBox *>(object)) {
            if (combo->objectName() != LanguageChooser)
                list(combo, u"items"_s, comboItems(combo));
        } else if (auto *tree = qobject_cast<QTreeWidget *>(object)) {
            columns(tree, tree->model());
            forEachNode(tree->model(), {}, [&](const QModelIndex &index) {
                plain(tree, modelText(QPersistentModelIndex(index)), true);
            });
        } else if (auto *view = qobject_cast<QAbstractItemView *>(object)) {
            // A header view is itself an item view. It is left out here, as its column titles
            // belong to the view it heads.
            if (view->model() && !qobject_cast<QHeaderView *>(view))
                columns(view, view->model());
        } else if (auto *wizard = qobject_cast<QWizard *>(object)) {
            // The titles belong to the pages, but they are handled here, page by page, from the
            // wizard.
            for (int id : wizard->pageIds()) {
                plain(wizard, propertyText(wizard->page(id), "title"), false);
                plain(wizard, propertyText(wizard->page(id), "subTitle"), false);
            }
        } else if (hasProperty(object, "Items", QMetaType::QStringList)) {
            list(object, u"Items"_s, propertyList(object, "Items"));
        } else if (hasProperty(object, "NK_Items", QMetaType::QStringList)) {
            list(object, u"NK_Items"_s, propertyList(object, "NK_Items"));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(object)) {
            text(memo, u"plainText"_s, propertyText(memo, "plainText"));
        } else if (auto *tabs = qobject_cast<QTabBar *>(object)) {
            // Each tab gives two separate texts, caption and hint, and their functions keep the
            // tab's index, so a restore writes to the tab then standing at that position.
            for (int i = 0; i < tabs->count(); ++i) {
                text(tabs, u"tab %1"_s.arg(i),
                     {[tabs, i] { return tabs->tabText(i); }, [tabs, i](const QString &t) { tabs->setTabText(i, t); }});
                text(tabs, u"tab hint %1"_s.arg(i), {[tabs, i] { return tabs->tabToolTip(i); },
                                                    [tabs, i](const QString &t) { tabs->setTabToolTip(i, t); }});
            }
        }
    }

    void captionsAndHints(QObject *object)
    {
        if (const char *caption = captionProperty(object))
            text(object, QString::fromLatin1(caption), propertyText(object, caption));
        // Property names are case-sensitive, so this "Title" is a different property from the
        // "title" of group boxes and menus, and neither is handled twice.
        if (hasProperty(object, "Title", QMetaType::QString))
            text(object, u"Title"_s, propertyText(object, "Title"));
        // Objects that are neither widgets nor actions are left out; setting a hint on them would
        // only create a dynamic property.
        if ((object->isWidgetType() || qobject_cast<QAction *>(object)) && !followsAction(object))
            text(object, u"toolTip"_s, propertyText(object, "toolTip"));
    }

private:
    TFileSearch &m_search;
    TFormTrsObject *m_store;
};

} // namespace

void TFileSearch::DilDosyasiYukle(QObject *root, bool keepSourceTexts)
{
    if (!root)
        return;
    // Under the base language the store is neither created nor cleared, and no fonts are changed.
    if (isBaseLanguage()) {
        translateBase(root);
        return;
    }
    TFormTrsObject *store = nullptr;
    // Source texts are kept for whole windows only; for other roots the pass runs without a store.
    if (keepSourceTexts && root->isWidgetType() && static_cast<QWidget *>(root)->isWindow()) {
        store = TFormTrsObject::of(root);
        if (!store)
            store = new TFormTrsObject(root);
        // The store describes the latest pass only. What the form shows at this moment is recorded
        // as its source text, so ReLoadOrginal has to run before a pass into another language.
        store->Clear();
    }
    FormPass pass(*this, store);
    forEachBelow(root, [&](QObject *object) {
        SetFontsNameCharset(object);
        pass.kindRule(object);
        pass.captionsAndHints(object);
    });
}

// The layouts are Turkish already: only combo-box items with an entry change.
void TFileSearch::translateBase(QObject *root)
{
    forEachBelow(root, [this](QObject *object) {
        // Items are looked up as they stand, without key form or decoding; one without an entry is
        // given its own text again.
        if (auto *combo = qobject_cast<QComboBox *>(object))
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, DegerBul(combo->itemText(i), true));
    });
}

void TFileSearch::ReLoadOrginal(QObject *form)
{
    // A null form or one without a store ends here unchanged.
    TFormTrsObject *store = TFormTrsObject::of(form);
    if (!store)
        return;
    for (const RTranslatedObject &record : store->TranslatedList()) {
        // The instance pointer turns null when its object is destroyed, and the record's functions
        // would then use a dangling pointer.
        if (!record.Instance)
            continue;
        if (!record.IsListItem) {
            record.text.set(record.SourceText);
            continue;
        }
        QStringList lines = record.list.get();
        // Records are replayed in the order they were made, which keeps equal translations apart.
        // If "A" and "B" were both shown as "X", the first record turns the first "X" into "A",
        // and the second then finds the remaining "X" and makes it "B". An item changed since then
        // is not found and stays.
        const qsizetype line = lines.indexOf(record.TranslatedText);
        if (line >= 0) {
            lines[line] = record.SourceText;
            record.list.set(lines);
        }
    }
}

void TFileSearch::SetFontsNameCharset(QObject *object)
{
    const QString family = LngFontName.trimmed();
    if (!object || isBaseLanguage() || family.isEmpty())
        return;
    const QMetaObject *meta = object->metaObject();
    // Covers every writable font property, not just "font", so controls with separate fonts for
    // their parts change as a whole. Only the family is replaced; size and weight stay.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.typeId() != QMetaType::QFont || !property.isWritable())
            continue;
        QFont font = property.read(object).value<QFont>();
        font.setFamily(family);
        property.write(object, font);
    }
}
