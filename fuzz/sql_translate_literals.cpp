#include "core/db/NkSqlSegments.h"
#include "core/db/NkSqlTranslate.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTranslateContext.h"

#include <QStringList>
#include <array>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Code the program writes, each construct whole (a marker pair too, so that
// no pair forms across the segments), with the segments between. Code follows a
// line comment on its line: a rule trims the argument it moves.
const std::array<QString, 38> Code{
    u" "_s, u"\n"_s, u"\r\n"_s, u"("_s, u")"_s, u","_s, u"||"_s, u"="_s, u"N"_s, u"SELECT "_s,
    u" FIRST 1 "_s, u" FROM RDB$DATABASE"_s, u"INSERT INTO T (A, B) VALUES ("_s, u"GEN_ID(G, 1)"_s,
    u"!GEN_ID(G, 1)"_s, u"#3GEN_ID(H, 1)"_s, u"GM_FISNOURET(1))"_s, u"LEFT JOIN1 F(S.ID) SF "_s,
    u"#001T#001"_s, u"#002T#002"_s, u"#005T#005"_s, u"#003AND 1=1#003"_s, u"K LIKE X#004 #004"_s,
    u"#002#01#002"_s, u"EXTRACT(YEAR FROM "_s, u"SUBSTRING("_s, u" FROM 2 FOR 3)"_s, u"WITH RECURSIVE "_s,
    u"PTMP_X"_s, u"EXECUTE PROCEDURE P "_s, u"CAST(X AS TIMESTAMP)"_s, u" VARCHAR(5)"_s, u"POSITION("_s,
    u" STARTING WITH "_s, u" LIKE "_s, u"-- note\n;"_s, u"/* note */"_s, u"\"NAME\""_s,
};

// What may enclose a literal: nothing, a marker pair, or a definition of the
// reference form the code above refers to.
const std::array<std::pair<QString, QString>, 4> Enclosing{{
    {{}, {}},
    {u"#001("_s, u")#001"_s},
    {u"#005("_s, u")#005"_s},
    {u"!002!01("_s, u")!002"_s},
}};

// The bodies of the text's literals, in order.
QStringList literalBodies(const QString &sql)
{
    QStringList bodies;
    for (const NkSqlSegment &segment : nkSqlSegments(sql))
        if (segment.kind == NkSqlSegmentKind::Literal)
            bodies << sql.mid(segment.bodyStart, segment.bodyEnd - segment.bodyStart);
    return bodies;
}

} // namespace

// The first byte picks the engine and the switches; then each byte below 128
// adds a segment of code, each other one a literal holding the next bytes (up to
// 31) as typed text, enclosed as its bits 5 and 6 pick. Every literal comes out a literal holding the same text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    const NkTranslateContext context = fuzzTranslateContext(data[0]);

    QString statement;
    QStringList literals;
    for (size_t i = 1; i < size;) {
        const uint8_t byte = data[i++];
        if (byte < 0x80) {
            statement += Code[byte % Code.size()];
            continue;
        }
        const size_t length = std::min<size_t>(byte & 0x1F, size - i);
        QString value = fuzzText(data + i, length);
        i += length;
        if (value.endsWith(u"#004 #004"_s))
            value += u'.'; // the wildcard closing the program's own patterns
        const QString body = QString(value).replace(u'\'', u"''"_s);
        // blanks around, so that no rule leaves two literals side by side, read as one holding a quote
        const auto &[before, after] = Enclosing[(byte >> 5) & 3];
        statement += before + u" '"_s + body + u"' "_s + after;
        literals << body;
    }
    fuzzRead([&] {
        for (const QString &translated : {nkTranslateSql(statement, context), nkKeepFirebirdOnlyText(statement)}) {
            // a definition of the reference form copies its literals: they need only come out in order
            const QStringList found = literalBodies(translated);
            qsizetype next = 0;
            for (const QString &body : std::as_const(literals)) {
                next = found.indexOf(body, next);
                if (next < 0)
                    std::abort();
                ++next;
            }
        }
    });
    return 0;
}
