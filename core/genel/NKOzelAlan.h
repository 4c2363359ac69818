#pragma once
#include <QString>
#include <QStringList>

class TNkAdConnection;
class TNkGenelCmp;

// Columns of the user-defined fields (OZELALANGRUP / OZELALANTANIM): each
// definition owns the column OZELALANTANIM_<BLKODU> in the table its group's
// MODUL names. The general component's engine, Unicode switch and collation
// decide the column types.
class TNKOzelAlan
{
public:
    // Data types of OZELALANTANIM.VERITIPI.
    enum VeriTipi { Metin = 1, Tamsayi = 2, Ondalikli = 3, Tarih = 4, Saat = 5, VarYok = 6, CoktanSecmeli = 7 };

    // Adds one value column. A definition whose table is not a plain name of
    // this database, whose length or type is out of range, or whose statement
    // fails is logged and skipped; a column that is already there is left as it is.
    static void CreateOddField(TNkGenelCmp &genel, TNkAdConnection *connection, const QString &tanimKodu,
                               const QString &tablo, int uzunluk, int veriTipi);
    // Every definition, in the table of its group's module.
    static void CreateAllFieldA(TNkGenelCmp &genel, TNkAdConnection *connection);
    // The definitions of one module, in each of the tables.
    static void CreateAllFieldB(TNkGenelCmp &genel, TNkAdConnection *connection, const QStringList &tablolar,
                                const QString &modul);

    // The ALTER TABLE statement of one definition, after its parts are checked;
    // raises NkError naming the part that is not acceptable.
    static QString OddFieldStatement(const TNkGenelCmp &genel, const QString &tanimKodu, const QString &tablo,
                                     int uzunluk, int veriTipi);
};
