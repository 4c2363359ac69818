#pragma once
#include <QList>
#include <QObject>
#include <QString>

class TNkAdConnection;
class TNkAdQuery;

// The connections of one exchange run, in pairs of source and destination:
// the company, ERP, general-ledger and file databases. Each connection keeps
// its own default transaction, which stands for the pair's transaction. Several
// modules live at once, one per run; the owner closes the connections before
// it frees the module.
class TD_Offline : public QObject
{
    Q_OBJECT
public:
    // Source and centre query pools of a send run.
    static constexpr int PoolSize = 18;

    explicit TD_Offline(QObject *parent = nullptr);
    ~TD_Offline() override;

    // Builds both query pools: queries 1-16 on the ERP pair, 17-18 on the
    // general-ledger pair. Sources fetch forwards only on Firebird; the
    // centre's queries keep cached updates. Once per run; a second call
    // leaves the pools as they are.
    void SorguHavuzuOlustur();
    bool SorguHavuzuVar() const { return !m_kaynakSorgulari.isEmpty(); }
    // number: 1 to 18.
    TNkAdQuery *KaynakSorgusu(int number) const;
    TNkAdQuery *MerkezSorgusu(int number) const;

    // company database
    TNkAdConnection *Source_DB;
    TNkAdQuery *Source_Q;
    TNkAdQuery *SrSource2_Q;
    TNkAdConnection *Dest_DB;
    TNkAdQuery *Dest_Q;
    // ERP database of a company-year
    TNkAdConnection *SourceW_DB;
    TNkAdQuery *SourceW_Q;
    TNkAdConnection *DestW_DB;
    TNkAdQuery *DestW_Q;
    // general-ledger database
    TNkAdConnection *SourceGM_DB;
    TNkAdQuery *SourceGM_Q;
    TNkAdConnection *DestGM_DB;
    TNkAdQuery *DestGM_Q;
    // file database
    TNkAdConnection *SourceD1_DB;
    TNkAdQuery *SourceD1_Q;
    TNkAdConnection *DestD1_DB;
    TNkAdQuery *DestD1_Q;

private:
    TNkAdConnection *connection(const QString &name);
    TNkAdQuery *query(const QString &name, TNkAdConnection *connection, const QString &sql = {});

    QList<TNkAdQuery *> m_kaynakSorgulari;
    QList<TNkAdQuery *> m_merkezSorgulari;
};
