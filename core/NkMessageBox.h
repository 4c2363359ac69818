#pragma once
#include <QString>
#include <functional>

// Message boxes described the Windows way: the box flags pick the buttons, the
// icon and the default button, and the answer is the pressed button's code.
// Shown through the installed dialog service.
namespace NkMsg {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int IconError = 16;
inline constexpr int IconQuestion = 32;
inline constexpr int IconWarning = 48;
inline constexpr int IconInformation = 64;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;

inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdAbort = 3;
inline constexpr int IdRetry = 4;
inline constexpr int IdIgnore = 5;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;
} // namespace NkMsg

int nkMessageBox(const QString &caption, const QString &text, int flags);

// An information box titled "<application> - <bilgiWord>".
void nkInformationBox(const QString &bilgiWord, const QString &text);

// An information message of a routine outside the general component: shown by
// the installed handler (the process-wide general component's MesajBilgi) or,
// without one, as nkInformationBox with the translated "Bilgi".
void nkMesajBilgi(const QString &text);
// Installs the handler of nkMesajBilgi; returns the previous one.
std::function<void(const QString &)> nkInstallInformationHandler(std::function<void(const QString &)> handler);
