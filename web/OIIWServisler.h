#pragma once
#include <QString>

class NkDataSet;
class NkWebControl;

// Services the pages call on their session: messages, modal regions, texts
// for scripts, formats and durations. Scripts go to the active page of the
// session whose request the calling thread serves.

// The formats of one kind of amount.
struct THassasiyet
{
    QString GosterimFormati; // display
    QString DuzenlemeFormati; // edit
    short Ondalik = 0;

    static THassasiyet Olustur(int decimals);
};

// Text made safe for a double-quoted script string: line breaks as \n,
// quotes escaped, then HTML-escaped (the page shows it as HTML).
QString JSMetin(const QString &text);
// A script string literal: JSON-encoded, so nothing in it ends the string.
QString JSDizgi(const QString &text);
// JSMetin's text as the double-quoted script string holding it gives it to
// the page (its backslash escapes read), JSON-encoded.
QString JSMetinDizgi(const QString &text);
// A single-quoted script string: apostrophes, backslashes, line breaks and
// "<" escaped, so the script reads the text back as it was.
QString TekTirnakli(const QString &text);

void MesajGoster(const QString &text);
// Shows the message and aborts the running handler silently when `condition` holds.
void MesajGosterExit(bool condition, const QString &text);
// The title is text: the dialog would read markup in it as HTML.
void ModalBolgeGoster(NkWebControl &region, const QString &title, const NkWebControl *focus, bool closable);
void ModalBolgeKapat(NkWebControl &region);
void BolgeOrtala(NkWebControl &region, bool vertical);
bool OperatorYetkisi();

QString SureMetni(double minutes);
int ListeKayitSayisi();
QString AlanListesi(const NkDataSet &dataSet, const QString &alias, const QString &prefix);
QString BenzersizDosyaAdi();

// Folders, each with a trailing "/".
QString ExeDizini();
QString ResimCacheDizini();
QString ResimlerDizini(bool slashes);
QString KullaniciIniDizini();
QString WebTempDizini();
