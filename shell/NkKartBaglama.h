#pragma once
#include <QString>

class NkDataSet;
class QObject;
class QWidget;
class TNkGenelCmp;

// What the card forms of the settings menu share.

// The navigator buttons NavIlk ... NavVazgec of a card form over the dataset;
// a refused operation (the dataset's checks) has already told the user why.
void nkGezginBagla(QWidget *form, NkDataSet *dataSet);

// A required input left blank: "Eksik/Geçersiz bilgi girişi : " with the
// translated caption on the control, then the silent abort.
void nkEksikBilgi(TNkGenelCmp &genel, bool bos, const QString &baslik, QObject *kontrol);

// A short confirmation pointing at a control.
void nkBalon(TNkGenelCmp &genel, QObject *kontrol, const QString &metin);
