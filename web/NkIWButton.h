#pragma once
#include "web/NkWebControl.h"

enum class TNkIWIconPosition { nkipTop, nkipLeft };

// A button with an icon picture above or left of its caption.
class TNkIWButton : public NkWebControl
{
public:
    TNkIWButton(NkWebPage &page, const QString &name) : NkWebControl(page, Kind::Button, name) {}

    // A file of the icon folder, or "?" and an address of its own.
    QString IconFile() const { return m_iconFile; }
    void SetIconFile(const QString &file);
    TNkIWIconPosition IconPosition = TNkIWIconPosition::nkipTop;
    // The icon's background position in percent.
    struct TPosition
    {
        int Left = 50;
        int Top = 2;
    } Position;

protected:
    QString StyleExtra() const override;

private:
    QString m_iconFile;
};
