#pragma once
#include "core/NkErrors.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// The common part of the entry points: each reader gets outside bytes the way
// the program hands them over.

QByteArray fuzzBytes(const uint8_t *data, size_t size);
// The bytes as typed or sent text.
QString fuzzText(const uint8_t *data, size_t size);
// A file of the process's own folder holding the bytes, rewritten each call.
QString fuzzFile(const uint8_t *data, size_t size, const QString &name);

// Damaged input is expected to raise NkError; anything else is a finding.
template<typename Read>
void fuzzRead(Read read)
{
    try {
        read();
    } catch (const NkError &) {
    }
}
