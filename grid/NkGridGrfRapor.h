#pragma once
#include "controls/NkMemoryData.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class NkDataSet;
class NkField;
class QListWidget;
class TNKRXDBGrid;
class TNkAdQuery;
class TNkGenelCmp;
class TNkGrafikF;

// One charted field of a report.
struct TVeri
{
    NkField *KaynakAlan = nullptr; // in the grid's dataset
    NkField *HedefAlan = nullptr;  // in the grouped table
    QString AlanAdi;               // as the definition names it
    int IslemTuru = 1;             // 1 sum, anything else count
    quint32 Renk = 255;            // 0x00BBGGRR
};

struct TGroupField
{
    NkField *KaynakAlan = nullptr;
    NkField *HedefAlan = nullptr;
    QString AlanAdi;
};

struct TRapor
{
    QString RaporAdi;
};

// Chart reports of a grid: reads and deletes the definitions kept per grid,
// groups the grid's records by one field (on the server when the list's SQL
// allows it, else in memory) and shows the sums or counts in the chart viewer.
class TNkGridGrfRapor : public QObject
{
    Q_OBJECT
public:
    explicit TNkGridGrfRapor(QObject *owner = nullptr);
    ~TNkGridGrfRapor() override;

    QPointer<TNKRXDBGrid> Grid;
    std::unique_ptr<TNkMemoryData> MemData;
    QPointer<TNkGenelCmp> Genel;
    std::vector<TVeri> Veriler;
    std::vector<TRapor> Raporlar;
    TGroupField GrupAlan;
    QString RaporAdi;
    QString IniDosyaAdi;
    QPointer<NkDataSet> DataSet;
    int AnalizTipi = -1;
    QPointer<TNkGrafikF> GrafikForm;
    // Per series in display order (sorted by caption).
    QStringList AlanAdlari, Basliklar, DegerFormatlari;
    std::vector<quint32> Renkler;

    void Ayarla(TNkGenelCmp *genel, NkDataSet *dataSet, const QString &iniDosyaAdi, TNKRXDBGrid *grid);
    void RaporlariOku();
    // Sorted names.
    void RaporListesi(QStringList &list) const;
    // Names in file order (a list box sorts itself when asked to).
    void RaporListesi(QListWidget &list) const;
    void RaporSil(const QString &name);
    void RaporOku(const QString &name);
    void GrafikGoster();

    // The steps of showing, for the designer and tests.
    NkField *KaynakAlanBul(const QString &name) const;
    QString AlanBasligi(const NkField *field) const;
    // The grouped statement opened on the list's connection; null when the
    // dataset is no query, a name is not one of its fields or the statement fails.
    std::unique_ptr<TNkAdQuery> GrupSorgusu();
    // The grouped table: the rows of the grouped query, or the dataset grouped here.
    std::unique_ptr<TNkMemoryData> VeriTopla(NkDataSet &source, bool grouped);
    void GrafikDoldur();

private:
    // The grouped table's column of a series: its bare name, numbered when
    // an earlier series or the group took that name (a field summed and counted).
    QString hedefAdi(size_t index) const;
    void alanlariTanimla(TNkMemoryData &table, NkDataSet &source, bool grouped);
    void groupInMemory(TNkMemoryData &table, NkDataSet &source);
    bool sameGroup(const QVariant &stored, const NkField &source) const;
    QVariant groupValue(const NkField &source) const;
    void siralamaHazirla();
};
