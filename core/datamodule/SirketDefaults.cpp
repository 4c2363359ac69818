/*
 * Keeps one table of company columns and their starting numbers, built at the first call and
 * handed out by reference to every caller afterwards.
 */
#include "core/datamodule/SirketDefaults.h"

using namespace Qt::StringLiterals;

const QList<std::pair<QString, int>> &nkSirketYeniKayitDegerleri()
{
    static const QList<std::pair<QString, int>> degerler{
        {u"AKTIF"_s, 1},          {u"MUH_TIPI"_s, 1},       {u"VERIYOLU_KUL"_s, 0},    {u"OFFLINE_KULLAN"_s, 0},
        {u"OTOMATIK_MAIL_GONDER"_s, 0}, {u"OTOMATIK_SMS_GONDER"_s, 0}, {u"MAIL_PORT"_s, 25}, {u"EFATURA_KULLAN"_s, 0},
        {u"EARSIV_KULLAN"_s, 0},  {u"SIRKET_TIPI"_s, 1}};
    return degerler;
}
