/*
 * Wraps the client library's statement and message calls so that error text reaches the program in
 * UTF-8. Allocating a statement records its attachment, and running it records it as the calling
 * thread's last statement. When a message is then read, that statement leads to its attachment and
 * on to the character set, in which the bytes that are not UTF-8 are decoded. Threads share both
 * maps under one lock; the last statement is kept per thread and needs none.
 */
#include "platform/FirebirdMessages.h"

#include "platform/CodePage1254.h"
#include "platform/FirebirdClientFunction.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>
#include <ibase.h>

namespace {

std::mutex handlesLock;
std::unordered_map<isc_db_handle, QByteArray> characterSets;    // by attachment
std::unordered_map<isc_stmt_handle, isc_db_handle> attachments; // by statement

// The message of a failed call is read on the thread that made it, right after it.
thread_local isc_stmt_handle lastStatement = 0;

// Empty when a link is absent: no statement run yet, a statement already dropped, or an attachment
// without a registered set. One lock spans both lookups, and the name is returned as a copy, so it
// stays valid after the lock is released.
QByteArray characterSetOfLastStatement()
{
    const std::lock_guard lock(handlesLock);
    const auto attachment = attachments.find(lastStatement);
    if (attachment == attachments.end())
        return {};
    const auto characterSet = characterSets.find(attachment->second);
    return characterSet == characterSets.end() ? QByteArray() : characterSet->second;
}

// The length of the UTF-8 sequence `bytes` starts with; 0 when it starts with none.
qsizetype utf8SequenceLength(QByteArrayView bytes)
{
    // The view must not be empty; both callers slice at an index below the size.
    const uchar lead = uchar(bytes.front());
    if (lead < 0x80)
        return 1;
    // Leads 0x80 to 0xC1 give 0: they are continuation bytes or could only start an overlong form.
    const qsizetype length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i)
        if ((uchar(bytes[i]) & 0xC0) != 0x80)
            return 0;
    // no overlong forms, surrogates or code points beyond U+10FFFF
    const uchar second = uchar(bytes[1]);
    // For example ED A0 80 has the right shape but would be the surrogate U+D800, so the second
    // byte decides.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

bool wholeUtf8(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = utf8SequenceLength(bytes.sliced(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// Firebird's name of a character set as Qt's decoders know it ("WIN1252" is
// "windows-1252"); WIN1254 goes through the program's own code page.
std::optional<QString> decoded(const QByteArray &characterSet, QByteArrayView bytes)
{
    if (characterSet == "WIN1254")
        return platform::fromCodePage1254(bytes);
    // WIN1252 becomes windows-1252 and ISO8859_9 becomes ISO-8859-9; other names go to Qt
    // unchanged, and one Qt has no decoder for yields no value.
    QByteArray name = characterSet;
    if (name.startsWith("WIN"))
        name.replace(0, 3, "windows-");
    else if (name.startsWith("ISO8859_"))
        name.replace(0, 8, "ISO-8859-");
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder(bytes));
}

} // namespace

namespace platform {

void firebirdSetCharacterSet(unsigned int database, const QByteArray &name)
{
    const std::lock_guard lock(handlesLock);
    // Stored in capitals because the comparisons in decoded are case-sensitive. Having no entry is
    // what marks an attachment whose messages pass through untouched.
    const QByteArray upper = name.toUpper();
    if (upper.isEmpty() || upper == "UTF8" || upper == "UNICODE_FSS")
        characterSets.erase(isc_db_handle(database));
    else
        characterSets[isc_db_handle(database)] = upper;
}

void firebirdStatementRuns(unsigned int statement)
{
    lastStatement = isc_stmt_handle(statement);
}

QByteArray firebirdMessageUtf8(const QByteArray &message, const QByteArray &characterSet)
{
    // Qt's driver reads a message for every statement it runs (the close of a
    // cursor the statement never opened): most are UTF-8 throughout
    if (characterSet.isEmpty() || wholeUtf8(message) || !decoded(characterSet, {}))
        return message;
    QByteArray text;
    QByteArray foreign;
    // Neighbouring foreign bytes are decoded together, since a character set may use several bytes
    // for one character. The result is dereferenced unchecked because the empty probe above has
    // shown that the set is known.
    const auto takeForeign = [&] {
        if (foreign.isEmpty())
            return;
        text += decoded(characterSet, foreign)->toUtf8();
        foreign.clear();
    };
    // In WIN1254 the bytes 41 DE 42 are "AŞB": DE asks for a continuation byte, 42 is none, so DE
    // is set aside; 42 then flushes it as C5 9E. A foreign byte advances the index by one, so the
    // loop always ends.
    for (qsizetype i = 0; i < message.size();) {
        const qsizetype length = utf8SequenceLength(QByteArrayView(message).sliced(i));
        if (length == 0) {
            foreign += message[i++];
            continue;
        }
        takeForeign();
        text += QByteArrayView(message).sliced(i, length);
        i += length;
    }
    takeForeign();
    return text;
}

} // namespace platform

extern "C" ISC_STATUS isc_dsql_allocate_statement(ISC_STATUS *status, isc_db_handle *database,
                                                  isc_stmt_handle *statement)
{
    static const auto allocate =
        platform::firebirdClientFunction(&isc_dsql_allocate_statement, "isc_dsql_allocate_statement");
    const ISC_STATUS result = allocate(status, database, statement);
    if (!result) {
        const std::lock_guard lock(handlesLock);
        // Assignment, not insertion, so a handle the library hands out again takes its new
        // attachment.
        attachments[*statement] = *database;
    }
    return result;
}

extern "C" ISC_STATUS isc_dsql_free_statement(ISC_STATUS *status, isc_stmt_handle *statement, unsigned short option)
{
    static const auto release = platform::firebirdClientFunction(&isc_dsql_free_statement, "isc_dsql_free_statement");
    // Closing a cursor keeps the statement usable, so only a drop forgets it. The entry goes
    // before the release: afterwards another thread could be given the same handle, and its fresh
    // entry would be erased.
    if (option & DSQL_drop) {
        const std::lock_guard lock(handlesLock);
        attachments.erase(*statement);
    }
    return release(status, statement, option);
}

extern "C" ISC_STATUS isc_dsql_execute(ISC_STATUS *status, isc_tr_handle *transaction, isc_stmt_handle *statement,
                                       unsigned short dialect, const XSQLDA *parameters)
{
    static const auto execute = platform::firebirdClientFunction(&isc_dsql_execute, "isc_dsql_execute");
    // Noted before the call, so that the message of this very run, if it fails, is decoded for the
    // right attachment.
    platform::firebirdStatementRuns(*statement);
    return execute(status, transaction, statement, dialect, parameters);
}

extern "C" ISC_STATUS isc_dsql_execute2(ISC_STATUS *status, isc_tr_handle *transaction, isc_stmt_handle *statement,
                                        unsigned short dialect, const XSQLDA *parameters, const XSQLDA *results)
{
    static const auto execute = platform::firebirdClientFunction(&isc_dsql_execute2, "isc_dsql_execute2");
    platform::firebirdStatementRuns(*statement);
    return execute(status, transaction, statement, dialect, parameters, results);
}

extern "C" ISC_LONG fb_interpret(ISC_SCHAR *buffer, unsigned int size, const ISC_STATUS **vector)
{
    static const auto interpret = platform::firebirdClientFunction(&fb_interpret, "fb_interpret");
    const QByteArray characterSet = characterSetOfLastStatement();
    if (characterSet.isEmpty() || size == 0)
        return interpret(buffer, size, vector);
    std::vector<ISC_SCHAR> raw(size, 0);
    // Read into a buffer of its own first, because the text can grow when it is recoded: one
    // WIN1254 byte may take two or more in UTF-8.
    const ISC_LONG length = interpret(raw.data(), size, vector);
    const QByteArray text =
        platform::firebirdMessageUtf8(QByteArray(raw.data(), std::max<ISC_LONG>(length, 0)), characterSet);
    // cut to the caller's buffer at a whole character
    qsizetype kept = std::min<qsizetype>(text.size(), qsizetype(size) - 1);
    // With size 4 and the text 61 62 C5 9E, three bytes would fit, but the next one is a
    // continuation byte, so the cut moves back to 2 and "ab" remains.
    while (kept > 0 && kept < text.size() && (uchar(text[kept]) & 0xC0) == 0x80)
        --kept;
    // Returning 0 would tell the caller that no messages are left, so when not even one character
    // fits, the raw text is handed over instead.
    if (length > 0 && kept == 0) {
        std::memcpy(buffer, raw.data(), size);
        return length;
    }
    std::memcpy(buffer, text.constData(), size_t(kept));
    buffer[kept] = 0;
    return ISC_LONG(kept);
}
