#pragma once
#include <QDialog>
#include <QString>

// Base of forms that the general component and the filter-options popup set
// up: the stem of the saved-criteria file, the form's mode code and whether
// its object customisation has been loaded.
class TNkFormBaseF : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString FormPrefix MEMBER FormPrefix)
    Q_PROPERTY(qint16 FormDurumKodu MEMBER FormDurumKodu)
    Q_PROPERTY(bool NesneOzellestirmeYuklendi MEMBER NesneOzellestirmeYuklendi)
public:
    explicit TNkFormBaseF(QWidget *parent = nullptr) : QDialog(parent) {}

    QString FormPrefix;
    qint16 FormDurumKodu = -1;
    bool NesneOzellestirmeYuklendi = false;
};
