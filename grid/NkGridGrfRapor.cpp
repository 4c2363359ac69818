/*
 * Turns the rows of a list into a grouped chart report. Ayarla sets the dataset, grid and
 * definition file, RaporOku loads one report into GrupAlan and Veriler, and GrafikGoster opens the
 * chart. GrafikDoldur groups with an SQL statement when it can and row by row in memory otherwise;
 * either way the result lands in MemData, which the form is loaded from. The names of the result
 * columns come from hedefAdi in the statement, the table and the form alike, so they must be made
 * in that one place.
 */
#include "grid/NkGridGrfRapor.h"

#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkKeySql.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkGrafikU.h"
#include "grid/NkGrfRaporSql.h"
#include "grid/NkListBusy.h"
#include "grid/NkNameValueFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QListWidget>

using namespace Qt::StringLiterals;
using namespace NkGrfRaporSql;

namespace {

// The n-th part (from 1) of the text split at the character, trimmed.
QString parca(const QString &text, int n, QChar separator)
{
    // parca("TUTAR=1=255", 3, '=') gives "255"; a part number outside the text gives an empty
    // string, which numberOr turns into its default.
    const QStringList parts = text.split(separator);
    return n >= 1 && n <= parts.size() ? parts[n - 1].trimmed() : QString();
}

int numberOr(const QString &text, int defaultValue)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : defaultValue;
}

bool isDateType(NkDataType type)
{
    return type == NkDataType::Date || type == NkDataType::DateTime;
}

bool isIntegerType(NkDataType type)
{
    return type == NkDataType::SmallInt || type == NkDataType::Integer || type == NkDataType::LargeInt;
}

// A field of the grouped table shaped like the source field.
NkField &copyField(TNkMemoryData &table, const NkField &source, NkDataType type, const QString &name)
{
    NkField &field = table.CreateField(name, type, source.Size());
    field.SetDisplayLabel(source.DisplayLabel());
    field.OnGetText = source.OnGetText;
    field.DisplayFormat = source.DisplayFormat;
    return field;
}

} // namespace

TNkGridGrfRapor::TNkGridGrfRapor(QObject *owner) : QObject(owner) {}

TNkGridGrfRapor::~TNkGridGrfRapor()
{
    delete GrafikForm;
}

void TNkGridGrfRapor::Ayarla(TNkGenelCmp *genel, NkDataSet *dataSet, const QString &iniDosyaAdi, TNKRXDBGrid *grid)
{
    Genel = genel;
    DataSet = dataSet;
    IniDosyaAdi = iniDosyaAdi;
    Grid = grid;
    RaporlariOku();
}

// An entry with a blank name or a blank definition is left out of the list.
void TNkGridGrfRapor::RaporlariOku()
{
    Raporlar.clear();
    const NkNameValueFile file(IniDosyaAdi);
    for (const QString &name : file.names())
        if (!name.trimmed().isEmpty() && !file.value(name).trimmed().isEmpty())
            Raporlar.push_back({name.trimmed()});
}

void TNkGridGrfRapor::RaporListesi(QStringList &list) const
{
    list.clear();
    for (const TRapor &rapor : Raporlar)
        list << rapor.RaporAdi;
    list.sort(Qt::CaseInsensitive);
}

// Unlike the string list, this one keeps the order of Raporlar.
void TNkGridGrfRapor::RaporListesi(QListWidget &list) const
{
    list.clear();
    for (const TRapor &rapor : Raporlar)
        list.addItem(rapor.RaporAdi);
}

// Changes only the file; Raporlar still holds the name until RaporlariOku runs again.
void TNkGridGrfRapor::RaporSil(const QString &name)
{
    NkNameValueFile file(IniDosyaAdi);
    file.remove(name);
    file.save();
}

// Finds the dataset field behind a name from the definition file: one whose Origin equals the
// name, or one without an Origin that is called like the part before the first dot. The loop does
// not stop at a match, so the last one wins. A name that IsFieldName refuses finds nothing, and
// GrupSorgusu builds no statement without the fields.
NkField *TNkGridGrfRapor::KaynakAlanBul(const QString &name) const
{
    if (!DataSet || !IsFieldName(name))
        return nullptr;
    const QString first = name.section(u'.', 0, 0);
    NkField *found = nullptr;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        NkField *field = DataSet->Fields(i);
        if (field->Origin == name || (field->FieldName() == first && field->Origin.trimmed().isEmpty()))
            found = field;
    }
    return found;
}

// Prefers the title the user sees in the grid; a field with no column or a blank title gives its
// translated field name, and no field gives an empty text.
QString TNkGridGrfRapor::AlanBasligi(const NkField *field) const
{
    const TNkGridColumn *column = Grid && field ? Grid->ColumnOf(field) : nullptr;
    if (column && !column->TitleCaption.trimmed().isEmpty())
        return column->TitleCaption;
    return field ? nkTranslate(field->FieldName()) : QString();
}

void TNkGridGrfRapor::RaporOku(const QString &name)
{
    RaporAdi = name;
    Veriler.clear();
    GrupAlan = {};
    if (!QFileInfo::exists(IniDosyaAdi))
        return;
    // A definition is a comma list. "GRUP=TARIH,TUTAR=1=255,[ANALIZGUN]=3" gives the group field
    // TARIH, one value TUTAR with operation 1 and colour 255, and analysis kind 3. The group field
    // is taken only from the first item, so the order in the file matters.
    const QStringList lines = NkNameValueFile(IniDosyaAdi).value(name).split(u',');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (parca(line, 1, u'=') == u"[ANALIZGUN]"_s) {
            AnalizTipi = numberOr(parca(line, 2, u'='), -1);
        } else if (line.trimmed().isEmpty()) {
            continue;
        } else if (i == 0) {
            GrupAlan.AlanAdi = parca(line, 2, u'=');
            GrupAlan.KaynakAlan = KaynakAlanBul(GrupAlan.AlanAdi);
        } else {
            TVeri veri;
            veri.AlanAdi = parca(line, 1, u'=');
            // Operation 1 sums the field and any other counts its filled values; a missing
            // operation means 1, a missing colour 255.
            veri.IslemTuru = numberOr(parca(line, 2, u'='), 1);
            veri.Renk = quint32(numberOr(parca(line, 3, u'='), 255));
            veri.KaynakAlan = KaynakAlanBul(veri.AlanAdi);
            Veriler.push_back(veri);
        }
    }
}

// Gives the opened grouping query, or null when the list cannot be grouped by a statement: the
// dataset is not a TNkAdQuery, a value has no field, no " FROM " is found, or the query fails.
// Null is not an error, since GrafikDoldur then groups the rows itself.
std::unique_ptr<TNkAdQuery> TNkGridGrfRapor::GrupSorgusu()
{
    auto *source = qobject_cast<TNkAdQuery *>(DataSet.data());
    if (!source || !Genel || !GrupAlan.KaynakAlan)
        return nullptr;
    QStringList aggregates;
    for (size_t i = 0; i < Veriler.size(); ++i) {
        // Only names that are fields of the list reach the statement.
        if (!Veriler[i].KaynakAlan)
            return nullptr;
        aggregates << Aggregate(Veriler[i].IslemTuru, Veriler[i].AlanAdi, hedefAdi(i));
    }
    const QString sql = Genel->QueryMathAyarlaBase(nkSqlLines(source->SQL()));
    // Everything after the first " FROM ", six characters long, is reused: in "SELECT A FROM T" it
    // is found at 8, and the rest from 14 is "T".
    const qsizetype from = sql.indexOf(u" FROM "_s, 0, Qt::CaseInsensitive);
    if (from < 0 || aggregates.isEmpty())
        return nullptr;
    try {
        auto query = Genel->QueryCreate(source->Connection(), {}, false);
        query->SetSQL(GroupStatement(Genel->DatabaseType, AnalizTipi, GrupAlan.AlanAdi,
                                     GrupAlan.KaynakAlan->DataType() == NkDataType::DateTime, aggregates.join(u','),
                                     sql.mid(from + 6)));
        query->Open();
        query->Tag = 1;
        return query;
    } catch (const std::exception &) {
        return nullptr; // grouped in memory instead
    }
}

// Gives the result column of a value a name that neither the group column nor an earlier value
// has. Two values with the bare name TUTAR become TUTAR and TUTAR_2. Each call replays the names
// from the first value on, so the same index gives the same name wherever it is asked.
QString TNkGridGrfRapor::hedefAdi(size_t index) const
{
    QStringList taken{AnalizTipi == kindHour || AnalizTipi == kindWeekday ? QString::fromUtf16(groupFieldName)
                                                                         : BareName(GrupAlan.AlanAdi)};
    QString name;
    for (size_t i = 0; i <= index && i < Veriler.size(); ++i) {
        const QString bare = BareName(Veriler[i].AlanAdi);
        name = taken.contains(bare, Qt::CaseInsensitive) ? bare + u'_' + QString::number(i + 1) : bare;
        taken << name;
    }
    return name;
}

void TNkGridGrfRapor::alanlariTanimla(TNkMemoryData &table, NkDataSet &source, bool grouped)
{
    const QString bare = BareName(GrupAlan.AlanAdi);
    NkField *group = nullptr;
    if (AnalizTipi == kindHour || AnalizTipi == kindWeekday) {
        group = &table.CreateField(QString::fromUtf16(groupFieldName), NkDataType::Integer);
        group->SetDisplayLabel(nkTranslate(u"Gruplama"_s));
    } else {
        // A grouped query with an analysis kind returns its own group column, so the shape is
        // taken from there; in the other cases the list's field serves.
        const NkField *from = AnalizTipi == kindNone || !grouped ? GrupAlan.KaynakAlan : source.FindField(bare);
        if (!from)
            throw NkError(u"Gruplanacak alan bulunamadı: "_s + GrupAlan.AlanAdi);
        // A date-time groups by its day.
        group = &copyField(table, *from,
                           from->DataType() == NkDataType::DateTime ? NkDataType::Date : from->DataType(),
                           from->FieldName());
    }
    if (AnalizTipi >= 0 && AnalizTipi <= kindWeekday) {
        // The kind is copied into the handler, so the labels of this table do not change if
        // AnalizTipi does.
        const int kind = AnalizTipi;
        group->OnGetText = [kind](const NkField &field) { return GroupLabel(kind, field); };
    }
    GrupAlan.HedefAlan = group;
    for (size_t i = 0; i < Veriler.size(); ++i) {
        TVeri &veri = Veriler[i];
        // A null target marks a value to be skipped when the rows are grouped in memory.
        if (!veri.KaynakAlan) {
            veri.HedefAlan = nullptr;
            continue;
        }
        // Counts and sums of integer fields are whole numbers; other sums need a Float column.
        const NkDataType type = veri.IslemTuru != 1 || isIntegerType(veri.KaynakAlan->DataType()) ? NkDataType::LargeInt
                                                                                                  : NkDataType::Float;
        veri.HedefAlan = &copyField(table, *veri.KaynakAlan, type, hedefAdi(i));
    }
}

// The key a row is grouped under: the hour 0 to 23, the weekday from 1 for Monday to 7 for Sunday,
// a date without its time, or the plain value. A null field gives a null key.
QVariant TNkGridGrfRapor::groupValue(const NkField &source) const
{
    if (source.IsNull())
        return {};
    if (AnalizTipi == kindHour)
        return source.AsDateTime().time().hour();
    if (AnalizTipi == kindWeekday)
        return source.AsDateTime().date().dayOfWeek();
    if (isDateType(source.DataType()))
        return source.AsDateTime().date();
    return source.Value();
}

bool TNkGridGrfRapor::sameGroup(const QVariant &stored, const NkField &source) const
{
    // For these kinds the table holds the day of the group's first row, not a period. Two days
    // belong together when AnalizGunBul returns the same for both; the end it also fills in is not
    // used. Null matches only null.
    if (AnalizTipi >= 0 && AnalizTipi <= 5) {
        if (stored.isNull() || source.IsNull())
            return stored.isNull() && source.IsNull();
        QDate end;
        return TNkGenelCmp::AnalizGunBul(AnalizTipi, stored.toDate(), end)
               == TNkGenelCmp::AnalizGunBul(AnalizTipi, source.AsDateTime().date(), end);
    }
    return nkSameValue(stored, groupValue(source));
}

// Looks through the groups made so far for each source row, adding a group when none fits. The
// work therefore grows with rows times groups.
void TNkGridGrfRapor::groupInMemory(TNkMemoryData &table, NkDataSet &source)
{
    NkDataSet::Event afterScroll = std::exchange(source.AfterScroll, nullptr);
    source.DisableControls();
    // Puts the source back on every way out, an exception included. The handler returns before
    // First, so that move happens with it in place.
    struct Restore
    {
        NkDataSet &source;
        NkDataSet::Event &afterScroll;
        ~Restore()
        {
            source.AfterScroll = afterScroll;
            source.EnableControls();
            source.First();
        }
    } restore{source, afterScroll};
    NkField &group = *GrupAlan.KaynakAlan;
    NkField &target = *GrupAlan.HedefAlan;
    for (source.First(); !source.Eof(); source.Next()) {
        bool found = false;
        // The break leaves the table standing on the matching group, which is the record Edit then
        // opens.
        for (table.First(); !table.Eof(); table.Next())
            if ((found = sameGroup(target.Value(), group)))
                break;
        if (found) {
            table.Edit();
        } else {
            table.Append();
            target.SetValue(groupValue(group));
            // A group whose values are all empty counts 0, as COUNT does.
            for (const TVeri &veri : Veriler)
                if (veri.HedefAlan && veri.IslemTuru != 1)
                    veri.HedefAlan->SetValue(0);
        }
        // Null values are passed over: 10, null and 5 sum to 15 and count as 2. A sum whose values
        // are all null stays null, as only counts start from 0.
        for (const TVeri &veri : Veriler) {
            if (!veri.HedefAlan || veri.KaynakAlan->IsNull())
                continue;
            if (veri.IslemTuru == 1)
                veri.HedefAlan->SetValue(veri.HedefAlan->AsFloat() + veri.KaynakAlan->AsFloat());
            else
                veri.HedefAlan->SetValue(veri.HedefAlan->AsLargeInt() + 1);
        }
        table.Post();
        QCoreApplication::processEvents();
    }
}

// Makes the result table for both ways of grouping. With grouped set, source is the query from
// GrupSorgusu and its rows are copied as they are; otherwise source is the list itself and
// groupInMemory does the work. The fields have to be defined before the table is opened.
std::unique_ptr<TNkMemoryData> TNkGridGrfRapor::VeriTopla(NkDataSet &source, bool grouped)
{
    auto table = std::make_unique<TNkMemoryData>(this);
    alanlariTanimla(*table, source, grouped);
    table->Open();
    if (grouped) {
        // Fields are matched by name once, before the rows; a table field the query lacks is left
        // unset.
        std::vector<std::pair<NkField *, NkField *>> pairs; // target, source by name
        for (int i = 0; i < table->FieldCount(); ++i)
            if (NkField *from = source.FindField(table->Fields(i)->FieldName()))
                pairs.emplace_back(table->Fields(i), from);
        for (source.First(); !source.Eof(); source.Next()) {
            table->Append();
            for (const auto &[to, from] : pairs)
                to->SetValue(from->Value());
            table->Post();
        }
    } else {
        groupInMemory(*table, source);
    }
    table->SortOnFields(AnalizTipi == kindHour || AnalizTipi == kindWeekday ? QString::fromUtf16(groupFieldName)
                                                                          : GrupAlan.HedefAlan->FieldName());
    table->First();
    return table;
}

// Puts the values in the order of their titles and fills the four lists side by side, so one
// position means the same column in each of them.
void TNkGridGrfRapor::siralamaHazirla()
{
    QStringList order;
    for (size_t i = 0; i < Veriler.size(); ++i)
        order << u"%1=%2"_s.arg(AlanBasligi(Veriler[i].KaynakAlan)).arg(i);
    order.sort(Qt::CaseInsensitive);
    AlanAdlari.clear();
    Basliklar.clear();
    DegerFormatlari.clear();
    Renkler.clear();
    for (const QString &line : order) {
        const auto index = size_t(line.section(u'=', -1).toInt());
        const TVeri &veri = Veriler[index];
        if (!veri.KaynakAlan)
            continue;
        AlanAdlari << hedefAdi(index);
        Basliklar << AlanBasligi(veri.KaynakAlan);
        DegerFormatlari << QString();
        Renkler.push_back(veri.Renk);
    }
}

// Drops the old table first, so a failure leaves no earlier result behind. Without a form it still
// builds MemData and the column lists, then stops.
void TNkGridGrfRapor::GrafikDoldur()
{
    MemData.reset();
    if (!DataSet)
        throw NkError(u"Grafik raporunun verisi yok."_s);
    if (!GrupAlan.KaynakAlan)
        throw NkError(u"Gruplanacak alan bulunamadı: "_s + GrupAlan.AlanAdi);
    std::unique_ptr<TNkAdQuery> grouped = GrupSorgusu();
    MemData = grouped ? VeriTopla(*grouped, true) : VeriTopla(*DataSet, false);
    const QString xField = AnalizTipi == kindHour || AnalizTipi == kindWeekday ? QString::fromUtf16(groupFieldName)
                                                                              : BareName(GrupAlan.AlanAdi);
    siralamaHazirla();
    if (!GrafikForm)
        return;
    GrafikForm->VeriYukle(MemData.get(), xField, AlanAdlari, Basliklar, DegerFormatlari, Renkler, RaporAdi);
    for (qsizetype i = 0; i < AlanAdlari.size(); ++i)
        GrafikForm->SetColumnTitle(AlanAdlari[i], Basliklar[i]);
    GrafikForm->SetColumnTitle(GrupAlan.KaynakAlan->FieldName(), AlanBasligi(GrupAlan.KaynakAlan));
}

void TNkGridGrfRapor::GrafikGoster()
{
    if (!DataSet || DataSet->IsEmpty()) {
        nkMesajBilgi(nkTranslate(u"Listelenmiş kayıt bulunamadı."_s));
        return;
    }
    QWidget *form = Grid ? Grid->window() : nullptr;
    NkListBusy::Scope busy(form, nkTranslate(u"Lütfen Bekleyiniz..."_s));
    try {
        if (!GrafikForm) {
            GrafikForm = new TNkGrafikF(Genel);
            if (Genel)
                Genel->ControlDilYukle(GrafikForm);
        }
        GrafikForm->setWindowState(Qt::WindowMaximized);
        GrafikDoldur();
        // The busy notice has to end before exec, which returns only when the user closes the
        // chart.
        busy.Finish();
        GrafikForm->exec();
    } catch (const std::exception &) {
        busy.Finish();
        nkMesajBilgi(nkTranslate(u"Programda bir hatayla karşılaşıldı!.."_s));
    }
    // The form goes before the table it was loaded from.
    delete GrafikForm;
    MemData.reset();
}
