#pragma once
#include "web/NkWebControl.h"

// A region with an optional gradient and shadow.
class TNkIWRegion : public NkWebControl
{
public:
    TNkIWRegion(NkWebPage &page, const QString &name) : NkWebControl(page, Kind::Region, name) {}

    bool Gradient = false;
    bool Shadow = false;
    bool Border = true;
    // Content larger than the region scrolls.
    bool ClipRegion = false;

protected:
    QString StyleExtra() const override;
};

// The white to light grey background; `button` gives the form buttons use.
QString nkIWGradyan(bool button);
