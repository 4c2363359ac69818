#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Reads and writes one text (or one list of texts) of an object: a property,
// a tab's caption, a column title, a tree node.
struct NkTextAccess
{
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};
struct NkListAccess
{
    std::function<QStringList()> get;
    std::function<void(const QStringList &)> set;
};

// One text replaced by the translator, with what it was before.
struct RTranslatedObject
{
    QPointer<QObject> Instance;
    QString PropInfo; // which text of the instance ("text", "tab 2", "column 1", "node")
    QString SourceText;
    QString TranslatedText; // list items only
    bool IsListItem = false;
    NkTextAccess text;
    NkListAccess list;
};

// The untranslated texts of one form, kept as the form's child named
// "TranslatedObject1".
class TFormTrsObject : public QObject
{
    Q_OBJECT
public:
    explicit TFormTrsObject(QObject *form);

    static TFormTrsObject *of(QObject *form);

    std::vector<RTranslatedObject> &TranslatedList() { return m_list; }
    void Clear() { m_list.clear(); }

private:
    std::vector<RTranslatedObject> m_list;
};
