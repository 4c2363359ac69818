#pragma once
#include <QtGlobal>
#include <array>

// Blowfish's initial subkeys as published with the cipher.
extern const std::array<quint32, 18> NkBlowfishInitialP;
extern const std::array<std::array<quint32, 256>, 4> NkBlowfishInitialS;
