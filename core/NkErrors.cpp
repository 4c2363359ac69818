/*
 * Records raw return addresses when an error is constructed and turns them into readable lines
 * only when the trace is asked for, so raising does no symbol lookup.
 */
#include "core/NkErrors.h"

#include <QStringList>

#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#include <memory>

namespace {

// "module(mangled+0x1f) [0x...]" with the name demangled where possible.
QString describeFrame(const char *symbol)
{
    QString text = QString::fromLocal8Bit(symbol);
    const qsizetype open = text.indexOf(u'(');
    const qsizetype plus = text.indexOf(u'+', open);
    // In "lib.so(_Z3foov+0x1f)" open is 6 and plus is 14, which leaves the seven characters
    // "_Z3foov". A frame without a symbol name, "(+0x1f)", has plus right after open and is
    // returned as it is.
    if (open < 0 || plus < 0 || plus == open + 1)
        return text;
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status),
                                                      &std::free);
    if (status != 0 || !plain)
        return text;
    return text.left(open + 1) + QString::fromLocal8Bit(plain.get()) + text.mid(plus);
}

} // namespace

// m_utf8 is built from the member, since the parameter has been moved from by then; this relies on
// m_message being declared first.
NkError::NkError(QString message, std::source_location where)
    : m_message(std::move(message)), m_utf8(m_message.toStdString()), m_where(where)
{
    m_frameCount = ::backtrace(m_frames.data(), int(m_frames.size()));
}

QString nkMessageOf(const std::exception &error)
{
    if (const auto *nk = dynamic_cast<const NkError *>(&error))
        return nk->message();
    return QString::fromUtf8(error.what());
}

QString NkError::stackTrace() const
{
    QStringList lines;
    // the first frame is this constructor
    std::unique_ptr<char *, decltype(&std::free)> symbols(::backtrace_symbols(m_frames.data(), m_frameCount), &std::free);
    // A null symbol table gives an empty trace.
    for (int i = 1; symbols && i < m_frameCount; ++i)
        lines << describeFrame(symbols.get()[i]);
    return lines.join(u'\n');
}

NkDbError::NkDbError(QString message, QString statement, QString nativeCode, std::source_location where)
    : NkError(std::move(message), where), m_statement(std::move(statement)), m_nativeCode(std::move(nativeCode))
{
}
