#pragma once
#include <QString>

// Sending one mail over SMTP. With SSL the connection must switch to TLS
// through STARTTLS and the server's certificate must check out against the
// system's authorities or the MAIL_CA_FILE setting. Every failure becomes the
// error text; nothing is shown and nothing is raised. The password is used for
// the login only, never written anywhere.

// True when the body, in lower case, holds "<html>".
bool HtmlMi(const QString &govde);

// Alicilar: addresses separated by ",". Hata: empty on success, else
// "Hata : dd.mm.yyyy:hh:nn " followed by the failure. True on success.
bool MailGonder(const QString &sunucu, const QString &gonderenAdi, const QString &gonderenAdres,
                const QString &kullaniciAdi, const QString &parola, const QString &alicilar, const QString &konu,
                const QString &govde, int port, bool ssl, QString &hata);

// "Hata : <time> <message>" as the senders report failures.
QString nkSenderErrorText(const QString &message);
