/*
 * Asks for the authorised log-in, either at program start or, with YetkiliKontrol set, as a
 * password check inside the running program. Each show fills the fields from the saved settings
 * and posts WM_APPSTARTUP to the form, which may start Timer1 for an automatic attempt. The
 * button, Enter and the timer all meet in Button1Click, which picks the path by YetkiliKontrol.
 * The form refuses to close until KapatilabilirMi is true.
 */
#include "shell/K_PasswordU.h"
#include "ui_K_PasswordU.h"

#include "controls/NkStorage.h"
#include "core/NkDialogService.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/files/FileRoutines.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "platform/ProgramFolder.h"
#include "shell/AnaFormU.h"
#include "shell/MerkanIniKeys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

TK_PasswordF::TK_PasswordF(TAnaF &anaForm, TD_Genel &data, QWidget *parent)
    : QDialog(parent), Timer1(new QTimer(this)), m_anaForm(anaForm), m_data(data), m_genel(*anaForm.GenelCmp),
      ui(std::make_unique<Ui::TK_PasswordF>())
{
    ui->setupUi(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(500);
    // Single shot, so each start brings at most one automatic attempt, half a second later.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { nkGuard([this] { Timer1Timer(); }); });
    // A failed log-in reaches the error handler and leaves the form open.
    connect(ui->Button1, &TsBitBtnNK::OnClick, this, [this] { nkGuard([this] { Button1Click(); }); });
    connect(ui->IQGrap2, &TsBitBtnNK::OnClick, this, &TK_PasswordF::BitBtn2Click);
    ui->ComboINSTANCE->installEventFilter(this);
    for (QWidget *control : std::initializer_list<QWidget *>{ui->EditUser, ui->EditPass, ui->EditPort, ui->EditPort2,
                                                             ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckOL,
                                                             ui->EditALIAS})
        control->installEventFilter(this);
    for (TNkFiltreEdit *port : {ui->EditPort, ui->EditPort2}) {
        port->F_FieldType = ftInteger;
        port->SetShowButton(false);
    }
    ui->NKFormHeader1->SetTitle(u"Yetkili Girişi"_s);
    // Looks at the first argument after the program's name. value(1) gives an empty string when
    // there is none, so no length check is needed.
    GeriYukleme = QCoreApplication::arguments().value(1) == u"-g";
    FormCreate();
}

TK_PasswordF::~TK_PasswordF() = default;

bool TK_PasswordF::sqlServer() const
{
    return m_genel.DatabaseType == dbtSQLServer;
}

void TK_PasswordF::FormCreate()
{
    ui->ProgramlamaOzelMenu->setVisible(nkProgramciDosyasiVar(platform::programFolder()));
    ui->sPageControl1->setCurrentIndex(0);
    // With any other database type the first page is the only one the user can reach.
    ui->sPageControl1->tabBar()->setVisible(sqlServer());
    // The constructor runs this, so a caller wanting the password check has to set YetkiliKontrol
    // after creating the form and before showing it.
    YetkiliKontrol = false;
    GirisBasarili = false;
}

void TK_PasswordF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TK_PasswordF::FormShow()
{
    if (sqlServer())
        ui->LabeFBPASS->setText(m_genel._(
            u"Varsayılan kullanıcı adı \"sa\", parola ise SQL Server kurulumunda belirtilen paroladır."_s));
    setWindowTitle(m_anaForm.windowTitle());
    ui->CheckOL->setVisible(true);
    const TNkStorage &ayar = *m_anaForm.FSAyar;
    // Tests the box as the last show left it; its saved state is read further down.
    if (!ui->CheckBox1->isChecked())
        ui->EditPass->clear();
    QString kullanici = MerkanIni::Text(ayar, MerkanIni::DB_USERNAME);
    if (kullanici.isEmpty())
        kullanici = sqlServer() ? u"sa"_s : u"SYSDBA"_s;
    ui->EditUser->setText(kullanici);
    ui->EditPort->setText(MerkanIni::Text(ayar, MerkanIni::PORT));
    ui->EditPort2->setText(MerkanIni::Text(ayar, MerkanIni::PORT_GUNC));
    ui->CheckBox1->setChecked(MerkanIni::Flag(ayar, MerkanIni::PWDHAT));
    ui->CheckBox2->setChecked(MerkanIni::Flag(ayar, MerkanIni::PWDHAT2));
    ui->CheckBox3->setChecked(MerkanIni::Flag(ayar, MerkanIni::AUTOHIDE));
    // The stored password is not filled in when the form serves as a check.
    if (ui->CheckBox1->isChecked() && !YetkiliKontrol)
        ui->EditPass->setText(MerkanIni::ProtectedText(ayar, MerkanIni::ADMINPWD));
    if (sqlServer()) {
        ui->ComboINSTANCE->setCurrentText(MerkanIni::Text(ayar, MerkanIni::DB_INSTANCE));
        ui->EditALIAS->setText(MerkanIni::Text(ayar, MerkanIni::DBALIAS_ADDITION));
    }
    ui->CheckOL->setChecked(MerkanIni::Flag(ayar, MerkanIni::OL_MODE));
    // girisKapisi uses nothing but the password, so the ports and the start-up options are hidden.
    if (YetkiliKontrol) {
        ui->sPageControl1->setCurrentIndex(0);
        ui->sPageControl1->tabBar()->setVisible(false);
        for (QWidget *control : std::initializer_list<QWidget *>{ui->EditPort, ui->EditPort2, ui->LabelPort,
                                                                 ui->LabelPort2, ui->CheckBox1, ui->CheckBox2,
                                                                 ui->CheckBox3, ui->CheckOL})
            control->setVisible(false);
    } else if (!MerkanIni::Text(ayar, MerkanIni::DBALIAS_ADDITION).trimmed().isEmpty()) {
        ui->EditALIAS->setVisible(true);
        ui->LabelALIAS->setVisible(true);
    }
    ui->EditPass->setFocus();
    // Reset at each show, so a form that was closed once is held open again the next time.
    KapatilabilirMi = false;
    // Posted instead of called, so the work in WMAppStartup begins after the show event has been
    // handled. Qt takes ownership of the event.
    QCoreApplication::postEvent(this, new QEvent(WM_APPSTARTUP));
}

bool TK_PasswordF::event(QEvent *event)
{
    if (event->type() == WM_APPSTARTUP) {
        WMAppStartup();
        return true;
    }
    return QDialog::event(event);
}

void TK_PasswordF::WMAppStartup()
{
    if (ui->CheckBox1->isChecked() && ProgramBasi)
        Timer1->start();
    if (!m_anaForm.YedekHataMesaji.isEmpty())
        YedeklemeHatasiGoster();
}

void TK_PasswordF::YedeklemeHatasiGoster()
{
    m_genel.MesajBilgi(m_genel._(u"Dikkat : Yedekleme işleminde hata ile karşılaşıldı ve sistem otomatik olarak "
                                 "kapatıldı."_s)
                           + u"\r\n\r\n"_s + m_anaForm.YedekHataMesaji + u"\r\n\r\n"_s
                           + m_genel._(u"Lütfen yetkili satıcınız ile irtibat kurunuz."_s),
                       1);
    // Emptied so that the next show does not repeat the message.
    m_anaForm.YedekHataMesaji.clear();
}

void TK_PasswordF::Timer1Timer()
{
    Button1Click();
}

void TK_PasswordF::Button1Click()
{
    // A click takes the place of a pending automatic attempt.
    Timer1->stop();
    if (YetkiliKontrol)
        girisKapisi();
    else
        programBasiGirisi();
}

// Compares the typed text exactly, case included, with the password already held in memory,
// without opening a connection. A wrong entry leaves GirisBasarili as it was and the form open for
// another try.
void TK_PasswordF::girisKapisi()
{
    if (ui->EditPass->text() != m_genel.DBPassword) {
        m_genel.MesajBilgi(m_genel._(u"Hatalı yetkili şifresi."_s), 1);
        return;
    }
    GirisBasarili = true;
    ortakSon();
}

void TK_PasswordF::BitBtn2Click()
{
    // Must come before close(), because closeEvent ignores the request while this is false.
    KapatilabilirMi = true;
    if (YetkiliKontrol) {
        close();
        return;
    }
    m_data.Sirket_DB->Close();
    m_anaForm.GercektenKapat = true;
    close();
    // Queued, so this dialog finishes its own closing before the main form starts to close.
    // GercektenKapat is already set by then.
    QMetaObject::invokeMethod(&m_anaForm, &QWidget::close, Qt::QueuedConnection);
}

void TK_PasswordF::closeEvent(QCloseEvent *event)
{
    if (!KapatilabilirMi) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Esc closes a dialog; this one only closes through its own ways.
void TK_PasswordF::reject()
{
    if (KapatilabilirMi)
        QDialog::reject();
}

void TK_PasswordF::ComboINSTANCEDropDown()
{
    if (m_instanceListesiDolu)
        return;
    // Set before the search, so a further press during it does not start a second one. The list is
    // filled once in the form's lifetime.
    m_instanceListesiDolu = true;
    QStringList instances;
    {
        // The inner block ends the busy state as soon as the search is over.
        NkBusyScope busy(true);
        m_genel.FindSQLServers(instances, true);
    }
    // clear() would lose the chosen name, so it is kept and put back after the new list is in.
    const QString current = ui->ComboINSTANCE->currentText();
    ui->ComboINSTANCE->clear();
    ui->ComboINSTANCE->addItems(instances);
    ui->ComboINSTANCE->setCurrentText(current);
}

bool TK_PasswordF::eventFilter(QObject *watched, QEvent *event)
{
    // The press is not consumed, so the combo box still opens, by then with its list filled.
    if (watched == ui->ComboINSTANCE && event->type() == QEvent::MouseButtonPress)
        ComboINSTANCEDropDown();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool girisAlani = watched == ui->EditPass || watched == ui->EditPort || watched == ui->EditPort2;
    if (girisAlani && key->key() == Qt::Key_Space)
        return true;
    if (enter && (girisAlani || qobject_cast<QCheckBox *>(watched))) {
        nkGuard([this] { Button1Click(); });
        // Swallowed, because the dialog could otherwise pass the same Enter to its default button
        // and log in twice.
        return true;
    }
    if (enter && (watched == ui->EditUser || watched == ui->EditALIAS)) {
        focusNextChild();
        return true;
    }
    if (watched == ui->EditALIAS && !key->text().isEmpty() && key->text().at(0).isPrint()) {
        // Plain capitals only; an apostrophe is dropped.
        const QChar harf = TNkGenelCmp::CharFUpEng(key->text().at(0));
        if (!harf.isNull())
            ui->EditALIAS->insert(QString(harf));
        // The typed character is always swallowed, since its converted form has been inserted
        // already. Backspace and other keys without printable text skip this block and work as
        // usual.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
