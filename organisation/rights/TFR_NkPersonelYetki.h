#pragma once
#include "organisation/rights/TPersYetkiData.h"
#include "ui_TFR_NkPersonelYetki.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <vector>

// The rights tree with its search box: a check box per right code, the
// toggle rule for the user's clicks, and the conversions between the checked
// nodes and the stored code list.
class TFR_NkPersonelYetki : public QWidget
{
    Q_OBJECT
public:
    explicit TFR_NkPersonelYetki(QWidget *parent = nullptr);

    QTreeWidget *CheckTree1() const { return ui.CheckTree1; }
    QLineEdit *EditFINDRIGHT() const { return ui.EditFINDRIGHT; }
    QFrame *PanelRIGHTS() const { return ui.PanelRIGHTS; }
    QListWidget *ListRIGHTS() const { return ui.ListRIGHTS; }

    // The owner's catalogue list, which YetkiEkle appends its lines to.
    void Hazirla(QStringList *katalog);
    void YetkiEkle(const QString &parentKod, const QString &kod, const QString &baslik, bool flag);
    QString SeciliYetkileriGetir() const;
    void YetkileriIsaretle(const QString &yetkiler);
    void YetkileriAyarla(const QString &filtre, bool deger);
    QTreeWidgetItem *NodeBul(const QString &kod) const;
    // The lines of a stored code list that name no node here (rights of
    // programs not installed), each with CR LF, in their order.
    QString AgactaOlmayanSatirlar(const QString &yetkiler) const;
    QString YetkiKoduGetir(const QTreeWidgetItem *node) const;
    void AgaciGenislet();
    void AgaciDaralt();
    void CheckTree1Toggled(QTreeWidgetItem *node);

    const std::vector<TPersYetkiData> &Kayitlar() const { return m_kayitlar; }
    // Tree marker the owner sets while it loads (CheckTree1's tag).
    int Tag = 0;

Q_SIGNALS:
    // A user's click or key changed a node's mark; the toggle rule has run.
    void Toggled(QTreeWidgetItem *node);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EditFINDRIGHTChange(const QString &text);
    void SonucaGit();
    void AramaPaneliniGizle();
    void onItemChanged(QTreeWidgetItem *item, int column);

    Ui::TFR_NkPersonelYetki ui;
    QStringList *m_katalog = nullptr;
    std::vector<TPersYetkiData> m_kayitlar;
    QHash<QString, qsizetype> m_ilkKayit; // code -> first record
    QList<QTreeWidgetItem *> m_sonuclar;  // entries of ListRIGHTS
};
