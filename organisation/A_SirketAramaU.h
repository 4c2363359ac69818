#pragma once
#include "organisation/NkAramaF.h"

#include <memory>

namespace Ui {
class TA_SirketAramaF;
}

// "Şirket Arama": companies by code, names and contact; the list stays empty
// until the first filtering.
class TA_SirketAramaF : public TNkAramaF
{
    Q_OBJECT
public:
    explicit TA_SirketAramaF(QWidget *parent = nullptr);
    ~TA_SirketAramaF() override;

private:
    std::unique_ptr<Ui::TA_SirketAramaF> ui;
};
