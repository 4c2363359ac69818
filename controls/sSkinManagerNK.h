#pragma once
#include <QObject>
#include <QPalette>
#include <QStringList>

// The program's look per computer: a skin (the built-in "Topaz (internal)"
// or a Qt style sheet "<name>.qss" in the skin folder) shown as Qt style and
// palette, with a hue offset and a saturation change. The choice is kept in
// "Skin_<computer>.ini" in IniDizini, section "SKIN".
class TsSkinManagerNK : public QObject
{
    Q_OBJECT
public:
    explicit TsSkinManagerNK(QObject *parent = nullptr);
    ~TsSkinManagerNK() override;

    static QString InternalSkin() { return QStringLiteral("Topaz (internal)"); }
    // Where skins are looked for when the settings name no folder.
    static QString DefaultSkinDirectory();

    // Whether skinning is on when this computer has no settings file.
    bool DefaultActive = false;

    QString IniDizini() const { return m_iniDizini; }
    // Stores the folder and loads the settings from it.
    void SetIniDizini(const QString &folder);
    QString FileName() const;

    QString SkinDirectory() const { return m_skinDirectory; }
    void SetSkinDirectory(const QString &folder);
    QString SkinName() const { return m_skinName; }
    void SetSkinName(const QString &name);
    bool Active() const { return m_active; }
    void SetActive(bool active);
    int HueOffset() const { return m_hue; }
    void SetHueOffset(int hue);
    int Saturation() const { return m_saturation; }
    void SetSaturation(int saturation);
    bool ExtendedBorders() const { return m_extendedBorders; }
    void SetExtendedBorders(bool on);
    // Form show and hide, dialog show and hide.
    bool Animations() const { return m_animations; }
    void SetAnimations(bool on);

    // The built-in skin and every skin of the folder.
    QStringList SkinNames() const;

    void AyarYukle();
    void AyarKaydet() const;
    // The settings window, modal.
    void Customize();

    // The palette the current settings give (the application's own when off).
    QPalette SkinPalette() const;
    // The manager whose skin is on, none when skinning is off.
    static TsSkinManagerNK *ActiveManager();

private:
    void apply();

    QString m_iniDizini;
    QString m_skinDirectory = DefaultSkinDirectory();
    QString m_skinName = InternalSkin();
    bool m_active = false;
    int m_hue = 0;
    int m_saturation = 0;
    bool m_extendedBorders = false;
    bool m_animations = false;
    QPalette m_plainPalette;
    QString m_plainStyleSheet;
    bool m_plainSaved = false;
};
