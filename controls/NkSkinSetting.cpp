/*
 * Edits the running skin manager directly. The constructor fills the controls from the manager and
 * only then connects their signals, so the initial values are not sent back as changes. Check
 * boxes, the skin list and released sliders apply at once; Tamam sets all the values again and
 * saves them, while Kapat reloads the settings. The manager is held by reference and must outlive
 * the dialog.
 */
#include "controls/NkSkinSetting.h"

#include "controls/NkMainFormCaption.h"
#include "controls/sSkinManagerNK.h"
#include "core/NkTranslation.h"
#include "ui_NkSkinSetting.h"

#include <QFileDialog>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

TNkSkinSettingF::TNkSkinSettingF(TsSkinManagerNK &manager, QWidget *parent)
    : QDialog(parent), m_manager(manager), ui(std::make_unique<Ui::TNkSkinSettingF>())
{
    ui->setupUi(this);
    setWindowTitle(nkMainFormCaption());
    setFixedSize(size());
    ui->NkFormHeader1->SetTitle(nkTranslate(u"Tema Ayarları"_s));

    ui->EditSkinDir->setText(manager.SkinDirectory());
    ui->CheckTemaKullan->setChecked(manager.Active());
    fillSkins();
    ui->TrackHue->setValue(manager.HueOffset());
    ui->LabelHue->setNum(manager.HueOffset());
    ui->TrackSaturation->setValue(manager.Saturation());
    ui->LabelSaturation->setNum(manager.Saturation());
    ui->CheckAnimasyon->setChecked(manager.Animations());
    ui->CheckGolge->setChecked(manager.ExtendedBorders());

    connect(ui->CheckTemaKullan, &QCheckBox::toggled, this, [this](bool on) { m_manager.SetActive(on); });
    connect(ui->ListSkins, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        // An empty name means that the list has no current item, which is not a choice of skin.
        if (name.isEmpty())
            return;
        // While this is set, trackReleased returns without touching hue or saturation.
        m_skinChanging = true;
        m_manager.SetSkinName(name);
        m_manager.SetActive(ui->CheckTemaKullan->isChecked());
        m_skinChanging = false;
    });
    connect(ui->BtnSkinDir, &QToolButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), ui->EditSkinDir->text());
        // A cancelled folder dialog returns an empty path, and the present folder stays.
        if (!folder.isEmpty())
            SetSkinFolder(folder);
    });
    // Signalled once when a drag ends, not at each step, so the skin is recoloured only once per
    // drag.
    connect(ui->TrackHue, &QSlider::sliderReleased, this, &TNkSkinSettingF::trackReleased);
    connect(ui->TrackSaturation, &QSlider::sliderReleased, this, &TNkSkinSettingF::trackReleased);
    connect(ui->CheckAnimasyon, &QCheckBox::toggled, this, [this](bool on) { m_manager.SetAnimations(on); });
    connect(ui->CheckGolge, &QCheckBox::toggled, this, [this](bool on) { m_manager.SetExtendedBorders(on); });
    connect(ui->BtnTamam, &TsBitBtnNK::OnClick, this, &TNkSkinSettingF::Tamam);
    connect(ui->BtnKapat, &TsBitBtnNK::OnClick, this, &TNkSkinSettingF::Kapat);
}

// Defined here because the unique_ptr needs the complete Ui type, which the header only declares.
TNkSkinSettingF::~TNkSkinSettingF() = default;

void TNkSkinSettingF::fillSkins()
{
    // Without the blocker, clearing and refilling the list would emit currentTextChanged and set a
    // skin the user did not choose. If the manager's skin is not in the folder, no item is
    // selected here.
    const QSignalBlocker quiet(ui->ListSkins);
    ui->ListSkins->clear();
    ui->ListSkins->addItems(m_manager.SkinNames());
    const QList<QListWidgetItem *> current = ui->ListSkins->findItems(m_manager.SkinName(), Qt::MatchExactly);
    if (!current.isEmpty())
        ui->ListSkins->setCurrentItem(current.first());
}

void TNkSkinSettingF::SetSkinFolder(const QString &folder)
{
    ui->EditSkinDir->setText(folder);
    // The manager needs the new folder before fillSkins asks it for the skin names.
    m_manager.SetSkinDirectory(folder);
    fillSkins();
}

void TNkSkinSettingF::trackReleased()
{
    if (m_skinChanging)
        return;
    const int hue = ui->TrackHue->value();
    const int saturation = ui->TrackSaturation->value();
    ui->LabelHue->setNum(hue);
    ui->LabelSaturation->setNum(saturation);
    // the change is shown at once, not animated
    const bool animations = m_manager.Animations();
    // Animations are off only while the values are set; the earlier setting is put back
    // afterwards. Dragging the hue from 0 to 40 calls SetHueOffset(40) and skips SetSaturation, as
    // that value is unchanged.
    m_manager.SetAnimations(false);
    if (hue != m_manager.HueOffset())
        m_manager.SetHueOffset(hue);
    if (saturation != m_manager.Saturation())
        m_manager.SetSaturation(saturation);
    m_manager.SetAnimations(animations);
}

void TNkSkinSettingF::Tamam()
{
    m_manager.SetActive(ui->CheckTemaKullan->isChecked());
    // With no skin selected, the manager keeps its present skin name.
    if (QListWidgetItem *skin = ui->ListSkins->currentItem())
        m_manager.SetSkinName(skin->text());
    // Reading the sliders again also keeps values changed without a drag, such as by keyboard,
    // which trackReleased does not see.
    m_manager.SetHueOffset(ui->TrackHue->value());
    m_manager.SetSaturation(ui->TrackSaturation->value());
    m_manager.SetSkinDirectory(ui->EditSkinDir->text());
    m_manager.SetAnimations(ui->CheckAnimasyon->isChecked());
    m_manager.SetExtendedBorders(ui->CheckGolge->isChecked());
    // Saving comes after the setters so that it covers the values just set.
    m_manager.AyarKaydet();
    accept();
}

void TNkSkinSettingF::Kapat()
{
    m_manager.AyarYukle();
    reject();
}

void TNkSkinSettingF::keyPressEvent(QKeyEvent *event)
{
    // Esc is caught here because QDialog's own handler would reject the dialog instead of saving.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        Tamam();
        return;
    }
    QDialog::keyPressEvent(event);
}
