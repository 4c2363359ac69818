#pragma once
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class TK_DatabaseOlusturF;
}
class TK_PanelPopupFormF;
class TNkGenelCmp;

// What the installation's databases are created with; fixed for good once
// the first ones exist.
struct NkNewDatabaseSettings
{
    QString charset;   // DB_CHARSET
    QString collation; // DB_COLLATE
    bool unicode = false; // DB_UNICODE
};

// "Veritabanı Oluştur": the character set, collation and (SQL Server)
// Unicode choice of a new installation. Accepted only after the user
// confirmed; Settings() then holds the choice for the caller to store.
class TK_DatabaseOlusturF : public QDialog
{
    Q_OBJECT
public:
    // `master` lists the SQL Server collations; `language` is LANGUAGEFILE.
    TK_DatabaseOlusturF(TNkGenelCmp &genel, TNkAdConnection *master, const QString &language,
                        QWidget *parent = nullptr);
    ~TK_DatabaseOlusturF() override;

    const NkNewDatabaseSettings &Settings() const { return m_settings; }
    Ui::TK_DatabaseOlusturF &Form() const { return *ui; }

    void ComboCHARSETChange();
    void ComboCOLLATEChange();
    void ComboCOLLATEMSBtnClick();
    void NKRXDBGrid1DblClick();
    void Button1Click();

    TNkAdQuery Collate_Q;
    NkDataSource Collate_S;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate(const QString &language);
    bool collationListed(const QString &name);

    TNkGenelCmp &m_genel;
    std::unique_ptr<Ui::TK_DatabaseOlusturF> ui;
    QPointer<TK_PanelPopupFormF> m_popup;
    NkNewDatabaseSettings m_settings;
};
