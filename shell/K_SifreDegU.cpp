/*
 * Gives the logged-in database user a new password, after comparing the typed old one with the
 * password held in m_genel. SQL Server gets an ALTER LOGIN over the master connection, other
 * databases go through the Firebird service manager. Degisti is cleared on show and set only once
 * the server call has returned, so the caller can read it after the dialog closes.
 */
#include "shell/K_SifreDegU.h"
#include "ui_K_SifreDegU.h"

#include "controls/NkMainFormCaption.h"
#include "core/NkErrors.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/FirebirdServiceHost.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/FirebirdServices.h"

using namespace Qt::StringLiterals;

// Both values are quoted by doubling their closing character: login a]b gives [a]]b], password o'k
// gives N'o''k'. The copies are needed because replace changes the string in place.
QString nkAlterLoginStatement(const QString &login, const QString &password)
{
    QString name = login;
    QString secret = password;
    return u"ALTER LOGIN ["_s + name.replace(u"]"_s, u"]]"_s) + u"] WITH PASSWORD = N'"_s
           + secret.replace(u"'"_s, u"''"_s) + u"'"_s;
}

TK_SifreDegF::TK_SifreDegF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent)
    : QDialog(parent), m_genel(genel), m_data(data), ui(std::make_unique<Ui::TK_SifreDegF>())
{
    ui->setupUi(this);
    ui->NkFormHeader1->SetTitle(u"Yetkili Şifresini Değiştir"_s);
    addAction(ui->Kapat);
    connect(ui->Kapat, &QAction::triggered, this, &TK_SifreDegF::BitBtn2Click);
    connect(ui->IQGrap1, &TsBitBtnNK::OnClick, this, &TK_SifreDegF::BitBtn1Click);
    connect(ui->IQGrap2, &TsBitBtnNK::OnClick, this, &TK_SifreDegF::BitBtn2Click);
}

TK_SifreDegF::~TK_SifreDegF() = default;

void TK_SifreDegF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TK_SifreDegF::FormShow()
{
    setWindowTitle(nkMainFormCaption());
    Degisti = false;
}

void TK_SifreDegF::BitBtn1Click()
{
    const QString yeniSifre = ui->Edit1->text();
    if (yeniSifre.isEmpty()) {
        m_genel.MesajBilgi(m_genel._(u"Yeni şifrenizi giriniz."_s), 1);
        return;
    }
    if (ui->Edit3->text() != m_genel.DBPassword) {
        m_genel.MesajBilgi(m_genel._(u"Eski şifreniz yanlış."_s), 1);
        return;
    }
    if (yeniSifre != ui->Edit2->text()) {
        m_genel.MesajBilgi(m_genel._(u"Girdiğiniz yeni şifreler birbirinden farklı."_s) + u"\r\n"_s
                               + m_genel._(u"Lütfen kontrol ediniz."_s),
                           1);
        return;
    }
    if (m_genel.DatabaseType == dbtSQLServer) {
        // MSSQL_MAS is used directly on the next line, so it has to be connected by then.
        m_data.MSSQLMasterBaglan();
        m_data.MSSQL_MAS->ExecuteDirect(nkAlterLoginStatement(m_genel.DBUserName, yeniSifre));
    } else {
        firebirdSifresiniDegistir(yeniSifre);
        m_genel.MesajBilgi(m_genel._(u"Şifreniz başarıyla değiştirildi."_s), 1);
    }
    // Not reached when either server call throws, so a failed change leaves the flag false and the
    // form open.
    Degisti = true;
    close();
}

void TK_SifreDegF::firebirdSifresiniDegistir(const QString &yeniSifre)
{
    try {
        // The service logs in with the old password, which is still the valid one at this point.
        platform::FirebirdServiceConnection service(nkFirebirdServiceHost(*m_data.Sirket_DB), m_genel.DBUserName,
                                                    m_genel.DBPassword);
        service.setUserPassword(m_genel.DBUserName, yeniSifre);
    } catch (const platform::FirebirdServiceError &error) {
        // Turned into the application's own error type, with the service's message kept.
        throw NkError(error.message());
    }
}

void TK_SifreDegF::BitBtn2Click()
{
    close();
}
