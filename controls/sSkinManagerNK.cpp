/*
 * Loads, saves and applies the skin choice. SetIniDizini leads to AyarYukle, which fills the
 * fields and calls apply; the setters for folder, name, active state, hue and saturation change
 * one field and call apply too. That method puts the palette and style sheet on the whole
 * QApplication, so with several managers the last call decides the look. Changes reach the
 * settings file only through AyarKaydet.
 */
#include "controls/sSkinManagerNK.h"

#include "controls/NkSkinSetting.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString section = u"SKIN"_s;

bool iniBool(const NkIniFile &ini, const QString &key, bool defaultValue)
{
    // A missing or blank value gives the default. Other text than 1 or true, such as "yes", counts
    // as false even when the default is true.
    const QString value = ini.readString(section, key, {}).trimmed();
    if (value.isEmpty())
        return defaultValue;
    return value == u"1"_s || value.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

int iniInt(const NkIniFile &ini, const QString &key)
{
    // Text that is not a number becomes 0, the same as a missing key.
    return ini.readString(section, key, u"0"_s).trimmed().toInt();
}

// The built-in skin: cool greys with a blue selection.
QPalette topaz()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xE4, 0xEA, 0xF1));
    palette.setColor(QPalette::Button, QColor(0xD9, 0xE2, 0xEC));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xF1, 0xF5, 0xF9));
    palette.setColor(QPalette::Highlight, QColor(0x4F, 0x7F, 0xBF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0x1E, 0x2A, 0x38));
    palette.setColor(QPalette::ButtonText, QColor(0x1E, 0x2A, 0x38));
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

QColor shifted(const QColor &colour, int hue, int saturation)
{
    int h = 0, s = 0, v = 0, a = 0;
    colour.getHsv(&h, &s, &v, &a);
    // Greys have hue -1 and are left alone. For the others the offset wraps round: 350 plus 20
    // gives 10.
    if (h >= 0)
        h = (h + hue) % 360;
    // The change is a percentage of the present saturation: 100 with -50 gives 50, 200 with +100
    // is capped at 255, and 0 stays 0.
    s = std::clamp(s + s * saturation / 100, 0, 255);
    return QColor::fromHsv(h < 0 ? 0 : h, s, v, a);
}

TsSkinManagerNK *activeManager = nullptr;

} // namespace

TsSkinManagerNK::TsSkinManagerNK(QObject *parent) : QObject(parent) {}

TsSkinManagerNK::~TsSkinManagerNK()
{
    // Keeps ActiveManager from returning a deleted object. The palette and style sheet already set
    // stay in place.
    if (activeManager == this)
        activeManager = nullptr;
}

TsSkinManagerNK *TsSkinManagerNK::ActiveManager()
{
    return activeManager;
}

QString TsSkinManagerNK::DefaultSkinDirectory()
{
    // Joined without a separator, so programFolder() has to end with one.
    return platform::programFolder() + u"Skins"_s;
}

void TsSkinManagerNK::SetIniDizini(const QString &folder)
{
    m_iniDizini = folder;
    AyarYukle();
}

QString TsSkinManagerNK::FileName() const
{
    QString folder = m_iniDizini;
    // The folder may come with or without a final slash. An empty folder gives a bare file name,
    // which is looked up in the current directory.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + u"Skin_"_s + TNkGenelCmp::GetMachine() + u".ini"_s;
}

void TsSkinManagerNK::SetSkinDirectory(const QString &folder)
{
    m_skinDirectory = folder;
    apply();
}

void TsSkinManagerNK::SetSkinName(const QString &name)
{
    m_skinName = name;
    apply();
}

void TsSkinManagerNK::SetActive(bool active)
{
    m_active = active;
    apply();
}

void TsSkinManagerNK::SetHueOffset(int hue)
{
    // 360 is accepted and gives the same colours as 0, since the shift is taken modulo 360.
    m_hue = std::clamp(hue, 0, 360);
    apply();
}

void TsSkinManagerNK::SetSaturation(int saturation)
{
    m_saturation = std::clamp(saturation, -100, 100);
    apply();
}

void TsSkinManagerNK::SetExtendedBorders(bool on)
{
    // Only stored and saved; apply does not use it.
    m_extendedBorders = on;
}

void TsSkinManagerNK::SetAnimations(bool on)
{
    m_animations = on;
    for (Qt::UIEffect effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo, Qt::UI_AnimateTooltip,
                                Qt::UI_FadeTooltip})
        QApplication::setEffectEnabled(effect, on);
}

QStringList TsSkinManagerNK::SkinNames() const
{
    QStringList names{InternalSkin()};
    // Only the last suffix is cut, so "Blue.Dark.qss" is listed as "Blue.Dark", and apply finds
    // the file again by adding ".qss".
    for (const QFileInfo &file : QDir(m_skinDirectory).entryInfoList({u"*.qss"_s}, QDir::Files, QDir::Name))
        names << file.completeBaseName();
    return names;
}

void TsSkinManagerNK::AyarYukle()
{
    // Without a file only these three fields are set; hue, saturation, borders and animations keep
    // their values.
    if (!QFile::exists(FileName())) {
        m_active = DefaultActive;
        m_skinDirectory = DefaultSkinDirectory();
        m_skinName = InternalSkin();
        apply();
        return;
    }
    const NkIniFile ini(FileName());
    // The fields are filled directly, not through their setters, so the skin is applied once, when
    // all of them are in place.
    m_skinDirectory = ini.readString(section, u"SKINDIR"_s, DefaultSkinDirectory());
    m_skinName = ini.readString(section, u"NAME"_s, InternalSkin());
    // DefaultActive counts only when there is no file; a file without this key means off.
    m_active = iniBool(ini, u"ACTIVE"_s, false);
    m_hue = std::clamp(iniInt(ini, u"HUE"_s), 0, 360);
    m_saturation = std::clamp(iniInt(ini, u"SATURATION"_s), -100, 100);
    m_extendedBorders = iniBool(ini, u"EXTENDEDBORDERS"_s, false);
    SetAnimations(iniBool(ini, u"WINDOWANIMATION"_s, false));
    apply();
}

void TsSkinManagerNK::AyarKaydet() const
{
    NkIniFile ini(FileName());
    const auto boolText = [](bool on) { return on ? u"1"_s : u"0"_s; };
    ini.writeString(section, u"ACTIVE"_s, boolText(m_active));
    ini.writeString(section, u"NAME"_s, m_skinName);
    ini.writeString(section, u"HUE"_s, QString::number(m_hue));
    ini.writeString(section, u"SATURATION"_s, QString::number(m_saturation));
    ini.writeString(section, u"SKINDIR"_s, m_skinDirectory);
    ini.writeString(section, u"WINDOWANIMATION"_s, boolText(m_animations));
    ini.writeString(section, u"EXTENDEDBORDERS"_s, boolText(m_extendedBorders));
    ini.updateFile();
}

void TsSkinManagerNK::Customize()
{
    TNkSkinSettingF window(*this);
    window.exec();
}

QPalette TsSkinManagerNK::SkinPalette() const
{
    // Before the first apply nothing has been saved, and the application's current palette is
    // returned instead.
    if (!m_active)
        return m_plainSaved ? m_plainPalette : QApplication::palette();
    // Each call starts from unshifted colours, so repeated calls do not add up the hue and
    // saturation changes.
    QPalette palette = m_skinName == InternalSkin() ? topaz() : QApplication::style()->standardPalette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const auto colourRole = QPalette::ColorRole(role);
            palette.setColor(group, colourRole, shifted(palette.color(group, colourRole), m_hue, m_saturation));
        }
    return palette;
}

void TsSkinManagerNK::apply()
{
    // Without a QApplication the fields keep their new values but no look is set; a later call
    // applies them.
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    // Saved once, before the first change. Saving again later would take a skin for the plain
    // look, and switching off could not bring the plain look back.
    if (!m_plainSaved) {
        m_plainPalette = QApplication::palette();
        m_plainStyleSheet = application->styleSheet();
        m_plainSaved = true;
    }
    // A skin file replaces the program's own style sheet; the internal skin, or a file that does
    // not open, leaves that one in use.
    QString styleSheet = m_plainStyleSheet;
    if (m_active && m_skinName != InternalSkin()) {
        QFile skin(QDir(m_skinDirectory).filePath(m_skinName + u".qss"_s));
        if (skin.open(QIODevice::ReadOnly))
            styleSheet = QString::fromUtf8(skin.readAll());
    }
    // Switching off clears the entry only if it is this manager's, so another active manager stays
    // registered.
    if (m_active)
        activeManager = this;
    else if (activeManager == this)
        activeManager = nullptr;
    QApplication::setPalette(SkinPalette());
    application->setStyleSheet(styleSheet);
}
