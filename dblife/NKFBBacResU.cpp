/*
 * Runs maintenance over a list of database files and uses the ticks both as the selection and as
 * the result. Showing the form ticks everything; the start button then handles the ticked files
 * one by one on a background thread and unticks those that succeed. Whatever is still ticked
 * afterwards has failed. A lock file beside the log is held for the whole run, and the collected
 * lines are saved in one go at the end.
 */
#include "dblife/NKFBBacResU.h"
#include "ui_NKFBBacResU.h"

#include "core/files/RunLocks.h"
#include "platform/HoldFile.h"
#include "core/NkBackgroundWork.h"
#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/BackupProgress.h"
#include "dblife/FbMaintenance.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QSaveFile>
#include <QShowEvent>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// The service's lines go to "Durum".
class StatusLine : public NkYedekGozlemci
{
public:
    explicit StatusLine(QLabel *label) : m_label(label) {}
    void Ilerleme(const QString &line) override { m_label->setText(line); }

private:
    QLabel *m_label;
};
} // namespace

TNKFBBacResF::TNKFBBacResF(TNkGenelCmp &genel, NkServisGirisi giris, QString logFile, QWidget *parent)
    : QDialog(parent), m_genel(genel), m_giris(std::move(giris)), m_logFile(std::move(logFile)),
      ui(std::make_unique<Ui::TNKFBBacResF>())
{
    // Only a default: the member is public, so a caller can put another way of opening the log in
    // its place.
    DosyaAc = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    ui->setupUi(this);
    ui->NkFormHeader1->SetTitle(u"Veritabanı Bakımı"_s);
    TNkCheckListBox *list = ui->JvCheckListBox1;
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *all = new QAction(u"Tümünü Seç"_s, list);
    auto *none = new QAction(u"Tümünü Kaldır"_s, list);
    list->addActions({all, none});
    const auto checkAll = [list](bool checked) {
        for (int i = 0; i < list->count(); ++i)
            list->SetChecked(i, checked);
    };
    connect(all, &QAction::triggered, this, [checkAll] { checkAll(true); });
    connect(none, &QAction::triggered, this, [checkAll] { checkAll(false); });
    connect(ui->NkWinButton1, &QPushButton::clicked, this, &TNKFBBacResF::NkWinButton1Click);
}

// Defined here because the unique_ptr needs the complete Ui type, which the header only declares.
TNKFBBacResF::~TNKFBBacResF() = default;

void TNKFBBacResF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Running FormShow for them would tick every file again and wipe out the user's
    // selection.
    if (!event->spontaneous())
        FormShow();
}

void TNKFBBacResF::FormShow()
{
    m_genel.ControlDilYukle(this);
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
        setWindowTitle(main->windowTitle());
    for (int i = 0; i < ui->JvCheckListBox1->count(); ++i)
        ui->JvCheckListBox1->SetChecked(i, true);
}

void TNKFBBacResF::saveLog(const QStringList &log) const
{
    // QSaveFile replaces the target only at commit, so a failed write leaves the earlier log as it
    // was.
    QSaveFile file(m_logFile);
    if (!file.open(QIODevice::WriteOnly))
        throw NkError(u"\"%1\" yazılamadı: %2"_s.arg(m_logFile, file.errorString()));
    QByteArray bytes;
    for (const QString &line : log)
        bytes += (line + u"\r\n"_s).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw NkError(u"\"%1\" yazılamadı: %2"_s.arg(m_logFile, file.errorString()));
}

void TNKFBBacResF::NkWinButton1Click()
{
    const QString devam = u"\r\n"_s + m_genel._(u"Devam etmek istiyor musunuz?"_s);
    // Both questions must be answered with yes; any other answer ends the run before the lock is
    // taken.
    for (const QString &question :
         {m_genel._(u"Veritabanı bakımına başlanılacaktır."_s),
          m_genel._(u"Bu işlemi yapmadan önce diğer kullanıcıların bağlı olmadıklarından emin olun!..^MAksi takdirde "
                    "problemle karşılaşabilirsiniz."_s)}) {
        if (m_genel.MesajYESNO(question + devam, NkMsg::IconQuestion, 0) != NkMsg::IdYes)
            return;
    }
    // one maintenance at a time over the log, in any program: a second's log would replace the first's
    const QString kilitDosyasi = m_logFile + u".kilit.tmp"_s;
    // The lock lives as long as this object, until the method returns, and so also covers saving
    // and opening the log.
    const platform::HoldFile gunlukKilidi(kilitDosyasi, platform::holderLine(m_genel._(u"Veritabanı Bakımı"_s)));
    if (gunlukKilidi.state() != platform::HoldFile::State::Taken) {
        const QString neden = gunlukKilidi.state() == platform::HoldFile::State::Held
                                  ? nkHolderLine(kilitDosyasi, gunlukKilidi.text())
                                  : gunlukKilidi.text();
        m_genel.MesajBilgi(m_genel._(u"Bakım log dosyası kullanımda : "_s) + m_logFile + u"\r\n"_s + neden, 1);
        return;
    }
    TNkCheckListBox *list = ui->JvCheckListBox1;
    // The gauge counts positions from 0, so five files give a maximum of 4, and the last one shows
    // 100% when its work starts, not when it ends.
    ui->Gauge1->setMaximum(std::max(0, list->count() - 1));
    ui->Gauge1->setValue(0);
    ui->Gauge1->show();
    ui->NkWinButton1->hide();
    // Disabled before the loop because processEvents below delivers waiting input: a click could
    // otherwise change the ticks or start a second run.
    setEnabled(false);
    StatusLine status(ui->LabelDURUM);
    NkYedekGozlemciKoprusu kopru(status);
    NkFbBakim bakim(m_giris, kopru, m_genel.DataDizini());
    QStringList log;
    for (int i = 0; i < list->count(); ++i) {
        const QString path = list->item(i)->text();
        ui->LabelDB->setText(path);
        ui->Gauge1->setFormat(path + u" %p%"_s);
        ui->Gauge1->setValue(i);
        list->setCurrentRow(i);
        // Lets the window paint the file's name before its work starts.
        QCoreApplication::processEvents();
        if (!list->Checked(i))
            continue;
        // the server's work and its waits, off the window's thread
        bool tamam = false;
        // The lambda writes tamam and log by reference and tamam is read right after, so this call
        // must return only once the work is over.
        nkRunInBackground([&] { tamam = bakim.DosyaBakimi(path, log); });
        if (tamam)
            list->SetChecked(i, false);
    }
    setEnabled(true);
    // Saved before the messages, as they name the log file and DosyaAc opens it.
    saveLog(log);
    bool failed = false;
    // Files the user left out are unticked already, so any tick found here marks a failed file.
    for (int i = 0; i < list->count(); ++i)
        failed = failed || list->Checked(i);
    if (failed) {
        m_genel.MesajBilgi(m_genel._(u"Dikkat : Bazı veritabanlarının bakımı tamamlanamadı.^MLütfen yetkili "
                                     "satıcınızla irtibat kurunuz."_s),
                           1);
        DosyaAc(m_logFile);
    }
    // The path is put in after translation, so the text is looked up with its placeholder intact.
    m_genel.MesajBilgi(m_genel._(u"Veritabanı bakımı işlemi tamamlandı.^MBakım log dosyası \"%s\" olarak kaydedildi."_s)
                           .replace(u"%s"_s, m_logFile),
                       1);
    ui->Gauge1->hide();
    ui->NkWinButton1->show();
    close();
}
