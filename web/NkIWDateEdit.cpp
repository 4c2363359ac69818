/*
 * Holds a date as text in the form dd.MM.yyyy and attaches the browser's date picker and input
 * mask to the field. Date and SetDate convert between that text and a QDate, so their format, the
 * picker's 'd.m.Y' and the mask must stay alike.
 */
#include "web/NkIWDateEdit.h"

#include "web/NkIWPickers.h"
#include "web/NkWebPage.h"

using namespace Qt::StringLiterals;

QDate TNkIWDateEdit::Date() const
{
    return QDate::fromString(Text().trimmed(), u"dd.MM.yyyy"_s);
}

void TNkIWDateEdit::SetDate(const QDate &date)
{
    SetText(date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString());
}

void TNkIWDateEdit::Rendering(bool async)
{
    TNkIWEdit::Rendering(async);
    // The picker is attached only when the page is drawn in full; an async update leaves the
    // field's existing one in place.
    if (async)
        return;
    Page().AddScript(u"$(\"#"_s + HTMLName() +
                     u"\").Zebra_DatePicker({\r\n"
                     "months: ['Ocak', 'Şubat', 'Mart', 'Nisan', 'Mayıs', 'Haziran', 'Temmuz', 'Ağustos', 'Eylül', 'Ekim', 'Kasım', 'Aralık'],\r\n"
                     "days: ['Pazar', 'Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi'],\r\n"
                     "format: 'd.m.Y',\r\n"
                     "show_select_today: 'Bugün',\r\n"
                     "readonly_element: false,\r\n"
                     "lang_clear_date: 'Temizle',\r\n"
                     "}).mask(\"00.00.0000\");"_s);
    if (MobilTarayici())
        MobiscrollTarih(*this, u"Tarih Seçimi"_s);
}
