#pragma once
#include <QString>

struct NkErrorReport;

// What the application's error handler shows for an error, and what it does
// besides.
enum class NkHataEtkisi {
    Yok,
    AnaFormuKapat,  // the database connection was lost
    BaglantiyiKes,  // an I/O error of a database file: disconnect first
    ProgramiBitir,  // a port of the program's own servers is held
};

struct NkHataSecimi
{
    QString mesaj; // translated
    NkHataEtkisi etki = NkHataEtkisi::Yok;
};

// The first rule that matches the error text (case-sensitive); only an
// NkPortInUse ends the program, whatever other texts say.
NkHataSecimi HataMesajiSec(const QString &message, bool portInUse, bool loginFormOpen);

// The error-log entry: CR LF, the message, CR LF, "." and the stack lines;
// password values are replaced by "***".
QString HataLogMetni(const NkErrorReport &report, const QString &password);
QString ParolalariGizle(QString text, const QString &password);
