#pragma once
#include "controls/NkFormBaseU.h"
#include "core/datamodule/D_GenelForms.h"

#include <memory>

namespace Ui {
class TK_CalismaYilF;
}

// "Çalışma Yılı Oluştur": the current company's first working year. Posting
// the year with the data module's creation request makes its folder and
// databases, the gauge under the year showing each database as it is made.
class TK_CalismaYilF : public TNkFormBaseF, public NkYearFormLink
{
    Q_OBJECT
public:
    explicit TK_CalismaYilF(QWidget *parent = nullptr);
    ~TK_CalismaYilF() override;

    // "Çalışma Yılını Oluştur" and Enter in the year edit.
    void IQGrap1Click();

    void VeritabaniYapiliyor(const QString &metin, const QString &veritabani, int yapilan, int adet) override;
    void VeritabanlariYapildi() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TK_CalismaYilF> ui;
};
