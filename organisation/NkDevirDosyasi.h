#pragma once
#include "core/db/DatabaseType.h"

#include <QFile>
#include <QLockFile>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// What the replay of the statement file asks of the new year's connection.
class NkDevirCalistirici
{
public:
    virtual ~NkDevirCalistirici() = default;
    // First field of the first row; null when there is no row.
    virtual QVariant Sorgu(const QString &sql) = 0;
    // Runs the text whole in the current transaction.
    virtual void Blok(const QString &sql) = 0;
    // Runs the text through the script runner (";" separates) and commits.
    virtual void Betik(const QString &sql) = 0;
    // Runs one data-changing statement in the current transaction; a failing
    // one leaves the transaction as it was before it.
    virtual void Ifade(const QString &sql) = 0;
    // Commits the current transaction.
    virtual void Onayla() = 0;
    // Rolls the current transaction back.
    virtual void GeriAl() = 0;
};

// "Devir.SQL": the statements one module step decides on, written while the
// new year's copy is read and replayed on it once the reading is complete, so
// every reading sees the untouched copy. UTF-8, one statement a line ended by
// CR LF, readable by its owner only. A line break inside a literal is written
// as a character concatenation, elsewhere as a blank, so one statement stays
// one line. A Firebird EXECUTE BLOCK and a SQL Server batch (a line beginning
// "DECLARE @") reach the server whole. One program folder runs one rollover
// at a time.
class NkDevirDosyasi
{
public:
    NkDevirDosyasi(QString programDizini, TDatabaseType engine);
    ~NkDevirDosyasi();

    QString Yol() const { return m_yol; }
    int SatirSayisi() const { return m_satirSayisi; }

    // Takes the program folder's rollover lock (once); another run holding
    // it raises.
    void Kilitle();
    // DevirDosyasiBaslat: an empty file for the next module, under the lock.
    void Baslat();
    // DevirSatiriEkle: a blank statement is neither written nor counted.
    void SatirEkle(const QString &ifade);
    // The run's end: the file is closed; one without statements does not stay.
    void Kapat();
    // A failed run: the file is closed, and one whose replay never began (the
    // module's reading stopped) does not stay; a replayed one keeps its failing line.
    void Vazgec();
    // DevirDosyasiCalistir. `gosterge` gets (position, maximum) before the
    // first line and after each. A failing line raises an NkError whose text
    // is "Devir işleminde hata ile karşılaşıldı.", the line as run and the
    // error, one a line; what was committed before it stays. Every ordinary
    // line counts as committed once it has run: on Firebird, where a failing
    // statement undoes only itself, single INSERT, UPDATE and DELETE lines
    // share a transaction that is committed every `TopluOnay` lines, before
    // any other line and before a failing line's error is raised; a killed
    // run therefore still leaves the lines up to a commit.
    void Calistir(NkDevirCalistirici &calistirici, const std::function<void(int, int)> &gosterge);

    // The statement as it is written: line breaks taken out.
    static QString TekSatir(const QString &ifade, TDatabaseType engine);

    static constexpr int TopluOnay = 1000;

private:
    QString satiriHazirla(const QString &satir, NkDevirCalistirici &calistirici) const;
    QString topluIfade(const QString &satir) const;

    QString m_yol;
    TDatabaseType m_engine;
    std::unique_ptr<QLockFile> m_kilit;
    QFile m_dosya;
    int m_satirSayisi = 0;
    bool m_oynatilmadi = false; // started, its replay not yet begun
};
