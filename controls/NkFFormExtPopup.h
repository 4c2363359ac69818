#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class TNkGenelCmp;

// The filter-options menu of list forms: save the form's filter inputs under a
// name, load or delete a saved set, a short help text and the SQL of the
// form's queries. Sets live in "FFormKriter_<user>.ini" in the settings folder,
// one section each named form class + FormPrefix + "|" + the given name.
class TNkFFormExtPopup : public QObject
{
    Q_OBJECT
public:
    explicit TNkFFormExtPopup(QObject *owner = nullptr);
    ~TNkFFormExtPopup() override;

    // Binds the general component and the text naming the criteria file, and
    // sets the translated captions.
    void SetComponent(TNkGenelCmp *genel, const QString *kullaniciAdi);
    QString GetBilgiMesaj() const;

    QMenu *PopupMenu() const { return m_menu.get(); }
    // The control the menu is opened from; its window is the form it acts on.
    void SetPopupComponent(QWidget *component) { m_component = component; }
    QWidget *Form() const;
    QString CriteriaFile() const;

    QMenu *SaveItem() const { return m_save; }
    QAction *NewItem() const { return m_new; }
    QMenu *LoadItem() const { return m_load; }
    QMenu *DeleteItem() const { return m_delete; }
    QAction *InfoItem() const { return m_info; }
    QAction *SQLItem() const { return m_sql; }

    // The general component's named-criteria routines (save with the section
    // to overwrite or empty to ask for a name; load a section).
    std::function<void(QWidget *form, const QString &file, const QString &section)> FFormPopupKriteriKaydet;
    std::function<void(QWidget *form, const QString &file, const QString &section)> FFormPopupKriteriYukle;

    std::function<void(QObject *sender, const QString &bilgiMesaj)> BilgiItemOnClick;
    std::function<void(QObject *sender, const QString &sqlStr)> GetSQLItemOnClick;

    // A name the criteria file can hold as part of a section name.
    static bool KriterAdiGecerli(const QString &name);

private:
    void popup();
    QString formSectionPrefix() const;
    QAction *entry(QMenu *menu, int index, void (TNkFFormExtPopup::*handler)());
    void saveClicked();
    void loadClicked();
    void deleteClicked();
    void infoClicked();
    void sqlClicked();

    std::unique_ptr<QMenu> m_menu;
    QMenu *m_save;
    QAction *m_new;
    QMenu *m_load;
    QMenu *m_delete;
    QAction *m_info;
    QAction *m_sql;
    TNkGenelCmp *m_genel = nullptr;
    const QString *m_kullaniciAdi = nullptr;
    QPointer<QWidget> m_component;
};
