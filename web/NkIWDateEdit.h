#pragma once
#include "web/NkIWEdit.h"

#include <QDate>

// An edit for a date "dd.mm.yyyy" with the date picker, masked in the
// browser, and the touch picker on mobile browsers.
class TNkIWDateEdit : public TNkIWEdit
{
public:
    TNkIWDateEdit(NkWebPage &page, const QString &name) : TNkIWEdit(page, name) {}

    // A null date when the text is not such a date.
    QDate Date() const;
    // A null date empties the text.
    void SetDate(const QDate &date);

    void Rendering(bool async) override;
};
