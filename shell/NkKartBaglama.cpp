/*
 * Connects the navigator buttons of a card form to dataset operations through a table of button
 * names and member functions, and passes blank-input messages and short balloons to the program's
 * message services, translating the fixed texts first.
 */
#include "shell/NkKartBaglama.h"

#include "core/NkDialogService.h"
#include "core/NkExceptionGuard.h"
#include "core/db/NkDataSet.h"
#include "core/genel/NkGenelCmp.h"

#include <QPushButton>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
constexpr int BalonSuresiMs = 3000;
}

void nkGezginBagla(QWidget *form, NkDataSet *dataSet)
{
    const std::pair<const char *, void (NkDataSet::*)()> dugmeler[] = {
        {"NavIlk", &NkDataSet::First},   {"NavOnceki", &NkDataSet::Prior}, {"NavSonraki", &NkDataSet::Next},
        {"NavSon", &NkDataSet::Last},    {"NavEkle", &NkDataSet::Append},  {"NavSil", &NkDataSet::Delete},
        {"NavKaydet", &NkDataSet::Post}, {"NavVazgec", &NkDataSet::Cancel}};
    // A button the form lacks is skipped. With the form as context the connection ends with it,
    // but the dataset is held as a plain pointer and must outlive the clicks.
    for (const auto &[ad, islem] : dugmeler)
        if (auto *dugme = form->findChild<QPushButton *>(QString::fromLatin1(ad)))
            QObject::connect(dugme, &QPushButton::clicked, form, [dataSet, islem] {
                nkGuard([dataSet, islem] { (dataSet->*islem)(); });
            });
}

void nkEksikBilgi(TNkGenelCmp &genel, bool bos, const QString &baslik, QObject *kontrol)
{
    genel.MesajBilgiExitB(bos, genel._(u"Eksik/Geçersiz bilgi girişi : "_s) + genel._(baslik), kontrol);
}

void nkBalon(TNkGenelCmp &genel, QObject *kontrol, const QString &metin)
{
    nkDialogs().balloon(kontrol, genel._(u"Bilgi"_s), metin, NkDialogService::Icon::Information, BalonSuresiMs);
}
