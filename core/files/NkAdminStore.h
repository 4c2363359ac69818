#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class TNkAdminStore;

// Value type of an administrator setting.
enum TauVarType { auVtString = 0, auVtBoolean = 1, auVtInteger = 2, auVtInt64 = 3, auVtExtended = 4 };

// The program variable a setting is bound to; std::monostate: none.
using NkStoreVariable = std::variant<std::monostate, QString *, bool *, qint32 *, qint64 *, double *>;

// One setting of the store.
class TNkStoreCollectionItem
{
public:
    TNkStoreCollectionItem(TNkAdminStore &store, TauVarType varType, NkStoreVariable variable);

    // Stored trimmed and upper-cased; raises NkError when another setting of
    // the store has that name.
    QString Name() const { return m_name; }
    void SetName(const QString &name);
    // The name, or "<.....>" when it is blank.
    QString DisplayName() const;

    QString Aciklama;
    bool IniSave = true;
    TauVarType VarType() const { return m_varType; }
    const NkStoreVariable &Degisken() const { return m_variable; }

    // The bound variable's value; invalid when there is none.
    QVariant Value() const;
    // Writes the variable; raises NkError when the value does not convert to
    // its type. Nothing happens without a variable.
    void SetValue(const QVariant &value);

    // The value as the store's file holds it ("True"/"False" for booleans).
    QString ValueText() const;
    // Reads the file's form into the variable; false (the variable unchanged)
    // when the text does not convert.
    bool SetValueText(const QString &text);

private:
    TNkAdminStore &m_store;
    QString m_name;
    TauVarType m_varType;
    NkStoreVariable m_variable;
};

// The hidden administrator settings store: a few named switches bound to
// program variables, loaded from an enciphered file and edited in a list
// that a key and an access word open. Main thread only.
class TNkAdminStore : public QObject
{
    Q_OBJECT
public:
    explicit TNkAdminStore(QObject *owner = nullptr);
    ~TNkAdminStore() override;

    // Path of the store file. Setting a different one loads the file and every
    // setting from it.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName);

    // Adds a setting and loads its value from the file into the variable; null
    // when a setting of that name exists (any case). Raises NkError when the
    // variable's type is not the one VarType names.
    TNkStoreCollectionItem *AddStoreItem(const QString &Name, const QString &Aciklama, NkStoreVariable Degisken,
                                         TauVarType VarType = auVtBoolean, bool IniSave = true);
    int Count() const { return static_cast<int>(m_items.size()); }
    TNkStoreCollectionItem *Items(int index) const;
    // The setting of that name (any case), or null.
    TNkStoreCollectionItem *FindItem(const QString &name) const;

    // Fired for each setting written back from the list, before the write.
    std::function<void(TNkStoreCollectionItem &item, const QVariant &oldValue, const QVariant &newValue)>
        OnStoreChangeValue;
    // Writes a value edited in the list: OnStoreChangeValue, then the variable.
    void ChangeValue(TNkStoreCollectionItem &item, const QVariant &newValue);

    // Writes every setting kept in the file; the old file is replaced in one
    // step. Raises NkError naming the file when it cannot be written.
    void Save();

    // Why the last load found no values in an existing file (unreadable,
    // not deciphered, a value of the wrong type); empty after a clean load.
    QString LoadError() const { return m_loadError; }

    // ---- Keys
    // The key that starts typing the access word (or, in administrator mode,
    // opens the list at once).
    static QString ShortCut();
    // The access word (a setting).
    static QString ShortCutPass();
    // Every key-down of the application, as its shortcut text ("Q",
    // "Shift+Q", "Shift+Ctrl+Alt+A"), after the previous handler.
    void KeyDown(const QString &shortcutText);
    // Administrator mode: the list has been opened during this run.
    bool AdminModu() const { return m_adminModu; }
    // Turns administrator mode on and shows the list through ListOpener.
    void OpenList();
    // Shows the list form modally; installed by the user interface.
    std::function<void(TNkAdminStore &store)> ListOpener;

private:
    friend class TNkStoreCollectionItem;
    void Load();
    void LoadItem(TNkStoreCollectionItem &item);
    void NoteLoadError(const QString &error);

    std::vector<std::unique_ptr<TNkStoreCollectionItem>> m_items;
    QString m_fileName;
    QStringList m_lines;
    QString m_loadError;
    QString m_typed;
    bool m_typing = false;
    bool m_adminModu = false;
};
