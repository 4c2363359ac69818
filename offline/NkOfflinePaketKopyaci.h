#pragma once
#include "offline/NkOfflinePaketBaglami.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class NkDataSet;
class NkField;
class TD_Offline;
class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;

// Fills the empty ERP copy of one company area by area, within the user's
// rights, branches, current-account rights, warehouses and cash registers.
// Movement history becomes one opening-balance row per account, item,
// warehouse, register and bank account. Reads the real database through the
// module's SourceW pair, writes the copy through DestW.
class NkOfflinePaketKopyaci
{
public:
    // Sends one reply line (name, value).
    using Satir = std::function<void(const QString &name, const QString &value)>;

    NkOfflinePaketKopyaci(TDatabaseType engine, const NkOfflinePaketIstegi &istek, const NkOfflineSirket &sirket,
                          TD_Offline &dm, TNkGenelCmp &genel, Satir satir);

    // The pair the toolkit reads and writes: SourceW_Q and DestW_Q unless set.
    void KaynakHedef(TNkAdQuery &source, TNkAdQuery &target);

    // ---- The toolkit
    bool PaketYetkiVar(const QString &code) const;
    // The row count of a step, sent as |PRGMAX.
    qint64 PaketIlerlemeMax(TNkAdQuery &source, const QString &countSql);
    void PaketIlerlemeAdim(const TNkAdQuery &source);
    void PaketSatirKopyala(const QStringList &excluded, bool progress, TNkAdQuery &target, TNkAdQuery &source,
                           bool sendOk);
    void PaketTabloKopyala(const QString &table, const QString &condition, bool progress,
                           const QStringList &excluded = {}, bool sendOk = false);
    // Source text given whole: the table is the target's.
    void PaketSorguKopyala(const QString &table, const QString &sourceSql, bool progress,
                           const QStringList &excluded = {}, bool sendOk = false);
    void PaketTabloAktarMSSQL(const QString &table, const QString &condition, TNkAdConnection &source,
                              TNkAdConnection &target);
    QString PaketSubeFiltresi(const QString &alias) const;
    QString PaketCariYetkiFiltresi(const QString &alias) const;
    // Opens a source statement, the user's name bound where it asks for it.
    void KaynakAc(TNkAdQuery &query, const QString &sql);

    // ---- The areas, in build order; each returns at once without its right.
    void PaketCariAktar();
    void PaketStokAktar();
    void PaketKasaAktar();
    void PaketSeriNoAktar();
    void PaketDovizAktar();
    void PaketBankaAktar();
    void PaketGunSonuAktar();
    void PaketAyarlarAktar();
    void PaketSayacAktar();
    // Firebird: the copy's GEN_IDT_GEN set to the source's value.
    void GeneratorEsitle(TNkAdConnection &source, TNkAdConnection &target);

private:
    // An area's whole table: one statement on SQL Server, row by row with
    // progress on Firebird.
    void alanTablosu(const QString &table, const QString &condition, const QStringList &excludedFirebird = {});
    void mesaj(const QString &text);
    // One balance row in the copy: a new key from the table's generator, now
    // as its date, OFFLINE_DURUM 10 and the group's branch.
    void bakiyeSatiri(TNkAdQuery &target, const QString &generator, const QString &subeKodu,
                      const std::function<void(TNkAdQuery &)> &fill);
    void bakiyeler(const QString &table, const QString &sql, const QString &countSql,
                   const std::function<void(TNkAdQuery &source, TNkAdQuery &target)> &rows);
    bool firebird() const { return m_engine == dbtFirebird; }
    // Whether both databases hold the table: a table of another structure
    // version is left out rather than ending the build.
    bool tabloVar(const QString &table);

    TDatabaseType m_engine;
    const NkOfflinePaketIstegi &m_istek;
    const NkOfflineSirket &m_sirket;
    TD_Offline &m_dm;
    TNkGenelCmp &m_genel;
    Satir m_satir;
    TNkAdQuery *m_source;
    TNkAdQuery *m_target;
    qint64 m_adim = 0;
    QHash<QString, bool> m_tablolar;
};
