#pragma once
#include "organisation/NkAramaF.h"

#include <memory>

namespace Ui {
class TA_PersonelAramaF;
}

// "Personel Arama": every user, active or not, listed at once and filtered by
// name; in multi-select mode the chosen rows are the grid's selected rows.
class TA_PersonelAramaF : public TNkAramaF
{
    Q_OBJECT
public:
    explicit TA_PersonelAramaF(QWidget *parent = nullptr);
    ~TA_PersonelAramaF() override;

    // Rows are selected several at a time (Ctrl and the mouse, Ctrl+A for all).
    void CokluSecimAc();

protected:
    void gosterildi() override;

private:
    std::unique_ptr<Ui::TA_PersonelAramaF> ui;
};
