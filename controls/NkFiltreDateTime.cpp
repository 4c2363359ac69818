#include "controls/NkFiltreDateTime.h"

#include "controls/NkComponentInfo.h"
#include "controls/NkFiltreCode.h"
#include "core/sql/NkSqlDateBound.h"
#include "core/sql/NkSqlLiterals.h"

#include <QKeyEvent>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Day zero of the program's dates: no date.
const QDate FilterZeroDate(1899, 12, 30);

TDatabaseType engineOf(quint16 code)
{
    return code == 1 ? dbtSQLServer : dbtFirebird;
}

} // namespace

TNkFiltreDateEdit::TNkFiltreDateEdit(QWidget *parent) : QDateEdit(parent)
{
    // The day before the today marker is the lowest the edit takes; it shows
    // as empty.
    setMinimumDate(TodayMarker().addDays(-1));
    setSpecialValueText(u" "_s);
    setCalendarPopup(true);
    ClearDate();
    // No date as the program's day zero shows empty too, and so does any
    // other day before it once typed: none of them filters.
    connect(this, &QDateEdit::dateChanged, this, [this](QDate day) {
        if (day == FilterZeroDate)
            ClearDate();
    });
    connect(this, &QDateEdit::editingFinished, this, [this] {
        if (IsEmptyDate())
            ClearDate();
    });
}

QString TNkFiltreDateEdit::GetTanim() const
{
    return nkComponentTanim("TNkFiltreDateEdit");
}

// A date is typed as it is written, "11.11.1111": typing into the empty edit
// starts from a day of this year, and a separator typed after a section that
// filled itself (and so moved on) is not taken as a move to the next one.
void TNkFiltreDateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed[0].isDigit();
    if (typed.size() == 1 && typed[0].isPunct() && std::exchange(m_sectionFilled, false)) {
        event->accept();
        return;
    }
    if (digit && date() == minimumDate()) {
        setDate(QDate(QDate::currentDate().year(), 1, 1));
        setSelectedSection(sectionAt(0));
    }
    const int section = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    m_sectionFilled = digit && currentSectionIndex() != section;
}

QDate TNkFiltreDateEdit::FilterDate() const
{
    return SaysToday() ? QDate::currentDate() : date();
}

bool TNkFiltreDateEdit::IsEmptyDate() const
{
    return date() <= FilterZeroDate && !SaysToday();
}

void TNkFiltreDateEdit::ClearDate()
{
    setDate(minimumDate());
}

void TNkFiltreDateEdit::GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const
{
    SQL.clear();
    QString column = NkFiltreCode::column(FieldName, F_FieldName);
    if (column.isEmpty() || !NkFiltreCode::groupMatches(F_FiltreGrubu, FilterGroup))
        return;
    const QString timeText = F_NkFltTimeEdit ? F_NkFltTimeEdit->TimeText(DatabaseType) : QString();
    if (timeText.isEmpty() && F_FieldType == dtTimeStamp)
        column = nkSqlGunu(engineOf(DatabaseType), column);
    if (F_FilterType >= dftIsNull) {
        SQL = NkFiltreCode::nullTest(column, F_FilterType);
        return;
    }
    if (IsEmptyDate())
        return;
    SQL = nkSqlTarihKarsilastir(engineOf(DatabaseType), column, NkFiltreCode::dateOperator(F_FilterType),
                                FilterDate(), timeText);
}

QString TNkFiltreTimeEdit::TimeText(quint16 engine) const
{
    double time = EmptyTime;
    if (!TryTime(time) || time == EmptyTime)
        return {};
    return nkSqlTime(engineOf(engine), QTime::fromMSecsSinceStartOfDay(int(qRound64(time * 86400000.0))));
}

void TNkFiltreTimeEdit::GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const
{
    SQL.clear();
    QString column = NkFiltreCode::column(FieldName, F_FieldName);
    if (column.isEmpty() || !NkFiltreCode::groupMatches(F_FiltreGrubu, FilterGroup))
        return;
    if (F_FieldType == dtTimeStamp && !column.contains(u"CAST"_s) && !column.contains(u"CONVERT"_s))
        column = u"#005"_s + column + u"#005"_s;
    if (F_NkFltDateEdit)
        return;
    if (F_FilterType >= dftIsNull) {
        SQL = NkFiltreCode::nullTest(column, F_FilterType);
        return;
    }
    const QString timeText = TimeText(DatabaseType);
    if (!timeText.isEmpty())
        SQL = u" AND "_s + column + NkFiltreCode::dateOperator(F_FilterType) + nkSqlQuoted(timeText);
}

TNkFiltreCalcEdit::TNkFiltreCalcEdit(QWidget *parent) : QDoubleSpinBox(parent)
{
    setRange(-1e15, 1e15);
    setDecimals(4);
}

QString TNkFiltreCalcEdit::GetTanim() const
{
    return nkComponentTanim("TNkFiltreCalcEdit");
}

void TNkFiltreCalcEdit::GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const
{
    SQL.clear();
    const QString column = NkFiltreCode::column(FieldName, F_FieldName);
    if (column.isEmpty() || !NkFiltreCode::groupMatches(F_FiltreGrubu, FilterGroup))
        return;
    if (F_FilterType >= dftIsNull) {
        SQL = NkFiltreCode::nullTest(column, F_FilterType);
        return;
    }
    if (value() != 0)
        SQL = u" AND "_s + column + NkFiltreCode::dateOperator(F_FilterType) + nkSqlNumber(value());
}
