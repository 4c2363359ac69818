/*
 * Turns a filter text into a tree and tests rows against it. The text is cut into tokens, a
 * recursive descent parser builds the tree from them, binding ties the field nodes to a dataset's
 * fields and converts date texts, and evaluation walks the tree for one row of values. Prefixes,
 * LIKE patterns given as literals and converted dates are worked out before evaluation and kept in
 * the nodes, so that rows do not repeat the work. Binding has to come before evaluation, because
 * field nodes point to no field until then.
 */
#include "core/db/NkFilterExpression.h"

#include "core/NkErrors.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkTextOrder.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

// One node type serves the whole tree, and the kind tells which members count: And and Or have two
// or more children, Not and IsNull one, Compare two with the left operand first, Field and Literal
// none.
struct NkFilterExpression::Node
{
    enum class Kind { And, Or, Not, Compare, IsNull, Field, Literal };
    explicit Node(Kind k, QVariant literal = {}) : kind(k), value(std::move(literal)) {}

    Kind kind;
    QString op;              // comparison operator
    QString name;            // field name
    QVariant value;          // literal as written: text, 64-bit integer or floating point
    QVariant compared;       // the literal as comparisons read it, set by Bind
    // Borrowed from the dataset and null until bound, so a node must not be evaluated after the
    // dataset has replaced its fields.
    const NkField *field = nullptr;
    bool partial = false;    // "=" against a text ending in "*"
    QString prefix;          // ... what the values start with
    QRegularExpression like; // LIKE against a literal, compiled once
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

using Node = NkFilterExpression::Node;

struct Token
{
    enum class Kind { Name, Text, Number, Symbol, End } kind;
    QString text;
    qsizetype position;
};

std::vector<Token> tokenize(const QString &text)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            QString value;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    throw NkError(u"Filter: unterminated text at %1"_s.arg(i + 1));
                // A doubled quote stands for one quote inside the text: 'A''B' gives A'B. A single
                // one ends the text.
                if (text[j] == u'\'') {
                    if (j + 1 < n && text[j + 1] == u'\'') {
                        value += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                value += text[j];
            }
            tokens.push_back({Token::Kind::Text, value, i});
            i = j + 1;
        } else if (c == u'[') {
            const qsizetype end = text.indexOf(u']', i);
            if (end < 0)
                throw NkError(u"Filter: missing ] at %1"_s.arg(i + 1));
            tokens.push_back({Token::Kind::Name, text.mid(i + 1, end - i - 1), i});
            i = end + 1;
        } else if (c.isDigit() || (c == u'-' && i + 1 < n && text[i + 1].isDigit())) {
            // A filter has no subtraction, so a minus directly before a digit belongs to the
            // number: "A>-5" gives A, > and -5.
            qsizetype j = i + 1;
            while (j < n && (text[j].isDigit() || text[j] == u'.'))
                ++j;
            tokens.push_back({Token::Kind::Number, text.mid(i, j - i), i});
            i = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_' || text[j] == u'$' || text[j] == u'.'))
                ++j;
            tokens.push_back({Token::Kind::Name, text.mid(i, j - i), i});
            i = j;
        } else {
            // Two-character symbols come first; with "<" ahead of "<=", the text "A<=5" would be
            // cut into "<" and "=".
            static const QStringList symbols{u"<>"_s, u"!="_s, u"<="_s, u">="_s, u"="_s, u"<"_s, u">"_s, u"("_s, u")"_s};
            auto it = std::find_if(symbols.begin(), symbols.end(), [&](const QString &s) { return text.mid(i, s.size()) == s; });
            if (it == symbols.end())
                throw NkError(u"Filter: unexpected '%1' at %2"_s.arg(c).arg(i + 1));
            tokens.push_back({Token::Kind::Symbol, *it, i});
            i += it->size();
        }
    }
    // The closing End token lets the parser look at the current token without a bounds check.
    tokens.push_back({Token::Kind::End, {}, n});
    return tokens;
}

QString caseFolded(const QString &text, bool caseInsensitive)
{
    return caseInsensitive ? nkTurkishFold(text) : text;
}

// The whole value has to match, not a part of it: 'A_%' becomes "A..*", which takes "AB" and "ABC"
// but not "A". Other characters are escaped, so a "." in the pattern means a point, and the option
// lets "%" run across line breaks.
QRegularExpression likeExpression(const QString &pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'%')
            expression += u".*"_s;
        else if (c == u'_')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    QRegularExpression compiled(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::DotMatchesEverythingOption);
    compiled.optimize();
    return compiled;
}

// Precedence follows from who calls whom: parseOr calls parseAnd, which calls parseNot, which
// calls parseComparison or, at a parenthesis, starts again at parseOr. So "A=1 OR B=2 AND C=3"
// becomes an Or of A=1 and an And of the other two. The parse methods leave m_pos on the first
// token they did not use.
class Parser
{
public:
    Parser(std::vector<Token> tokens, bool caseInsensitive)
        : m_tokens(std::move(tokens)), m_caseInsensitive(caseInsensitive)
    {
    }

    std::unique_ptr<Node> parse()
    {
        auto root = parseOr();
        if (peek().kind != Token::Kind::End)
            fail();
        return root;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    bool isWord(const char16_t *word) const
    {
        return peek().kind == Token::Kind::Name && peek().text.compare(QStringView(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const QString &symbol) const { return peek().kind == Token::Kind::Symbol && peek().text == symbol; }
    [[noreturn]] void fail() const
    {
        throw NkError(u"Filter: unexpected '%1' at %2"_s.arg(peek().text).arg(peek().position + 1));
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>(kind);
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return node;
    }

    std::unique_ptr<Node> parseOr() { return chain(Node::Kind::Or, u"OR", &Parser::parseAnd); }
    std::unique_ptr<Node> parseAnd() { return chain(Node::Kind::And, u"AND", &Parser::parseNot); }

    // A run of one connective becomes one node: a long "a OR b OR ..." must not nest.
    std::unique_ptr<Node> chain(Node::Kind kind, const char16_t *word, std::unique_ptr<Node> (Parser::*operand)())
    {
        auto first = (this->*operand)();
        if (!isWord(word))
            return first;
        auto node = std::make_unique<Node>(kind);
        node->children.push_back(std::move(first));
        while (isWord(word)) {
            ++m_pos;
            node->children.push_back((this->*operand)());
        }
        return node;
    }

    std::unique_ptr<Node> parseNot()
    {
        // Nesting by parenthesis and by NOT both pass through here, so this one guard bounds the
        // recursion of the parser and, with it, the depth of the tree that bind and evaluate walk.
        const NestingGuard guard(*this);
        if (isWord(u"NOT")) {
            ++m_pos;
            // NOT takes the next comparison or parenthesis and stops before an AND: "NOT A=1 AND
            // B=2" negates just A=1.
            auto node = std::make_unique<Node>(Node::Kind::Not);
            node->children.push_back(parseNot());
            return node;
        }
        if (isSymbol(u"("_s)) {
            ++m_pos;
            auto inner = parseOr();
            if (!isSymbol(u")"_s))
                fail();
            ++m_pos;
            return inner;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseOperand()
    {
        const Token token = peek();
        ++m_pos;
        switch (token.kind) {
        case Token::Kind::Text: return std::make_unique<Node>(Node::Kind::Literal, token.text);
        case Token::Kind::Number: {
            // whole numbers stay exact: doubles would merge neighbours above 2^53
            bool whole = false;
            // The conversion fails for "1.5" and also for whole numbers beyond 64 bits, which then
            // become doubles.
            const qint64 integer = token.text.toLongLong(&whole);
            return std::make_unique<Node>(Node::Kind::Literal, whole ? QVariant(integer) : QVariant(token.text.toDouble()));
        }
        case Token::Kind::Name: {
            if (token.text.compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
                return std::make_unique<Node>(Node::Kind::Literal);
            auto node = std::make_unique<Node>(Node::Kind::Field);
            node->name = token.text;
            return node;
        }
        // Steps back so that fail names the refused token; after the End token the position would
        // lie past the list.
        default: --m_pos; fail();
        }
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseOperand();
        if (isWord(u"IS")) {
            ++m_pos;
            bool negate = false;
            if (isWord(u"NOT")) {
                negate = true;
                ++m_pos;
            }
            if (!isWord(u"NULL"))
                fail();
            ++m_pos;
            auto node = std::make_unique<Node>(Node::Kind::IsNull);
            node->children.push_back(std::move(left));
            if (!negate)
                return node;
            auto notNode = std::make_unique<Node>(Node::Kind::Not);
            notNode->children.push_back(std::move(node));
            return notNode;
        }
        QString op;
        if (peek().kind == Token::Kind::Symbol && peek().text != u"(" && peek().text != u")")
            op = peek().text == u"!=" ? u"<>"_s : peek().text;
        else if (isWord(u"LIKE"))
            op = u"LIKE"_s;
        else
            fail();
        ++m_pos;
        auto node = binary(Node::Kind::Compare, std::move(left), parseOperand());
        node->op = op;
        // Done once here, not for each row. With 'AL*' the prefix is "AL", already folded when
        // case is ignored. A star in a literal on the left side, as in "'A*' = ADI", is an
        // ordinary character.
        const Node &right = *node->children[1];
        if (right.kind == Node::Kind::Literal && right.value.typeId() == QMetaType::QString) {
            const QString text = caseFolded(right.value.toString(), m_caseInsensitive);
            if (op == u"LIKE") {
                node->like = likeExpression(text);
            } else if (op == u"=" && text.endsWith(u'*')) {
                node->partial = true;
                node->prefix = text.chopped(1);
            }
        }
        return node;
    }

    // Deeper nesting is not a filter anyone writes; it must not exhaust the stack.
    static constexpr int MaxNesting = 200;

    struct NestingGuard
    {
        explicit NestingGuard(Parser &parser) : parser(parser)
        {
            if (++parser.m_depth > MaxNesting)
                parser.fail();
        }
        ~NestingGuard() { --parser.m_depth; }
        Parser &parser;
    };

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
    bool m_caseInsensitive;
};

bool readsDates(NkDataType type)
{
    return type == NkDataType::Date || type == NkDataType::Time || type == NkDataType::DateTime;
}

void bind(Node &node, const NkDataSet &dataSet)
{
    // Children go first: the comparison below needs their field pointers and replaces the compared
    // value they start with.
    for (const auto &child : node.children)
        bind(*child, dataSet);
    if (node.kind == Node::Kind::Field)
        node.field = &dataSet.FieldByName(node.name);
    // Starts again from the literal as written, since a new bind may meet a field of another type.
    if (node.kind == Node::Kind::Literal)
        node.compared = node.value;
    if (node.kind != Node::Kind::Compare || node.op == u"LIKE" || node.partial)
        return;
    // Either side may hold the literal, as in "'1.2.2024' < TARIH". The field converts it here,
    // once per bind, so that rows compare as dates and not as texts.
    for (const size_t side : {0, 1}) {
        Node &literal = *node.children[side];
        const Node &other = *node.children[1 - side];
        if (literal.kind == Node::Kind::Literal && literal.value.typeId() == QMetaType::QString
            && other.kind == Node::Kind::Field && readsDates(other.field->DataType()))
            literal.compared = other.field->Convert(literal.value);
    }
}

const QVariant &operandValue(const Node &node, const std::vector<QVariant> &values)
{
    return node.kind == Node::Kind::Field ? values[size_t(node.field->Index())] : node.compared;
}

bool compare(const Node &node, const std::vector<QVariant> &values, bool caseInsensitive)
{
    const QVariant &left = operandValue(*node.children[0], values);
    const QVariant &right = operandValue(*node.children[1], values);
    if (node.op == u"LIKE") {
        if (left.isNull())
            return false;
        const QString text = caseFolded(left.toString(), caseInsensitive);
        if (node.children[1]->kind == Node::Kind::Literal)
            return node.like.match(text).hasMatch();
        return likeExpression(caseFolded(right.toString(), caseInsensitive)).match(text).hasMatch();
    }
    // Two nulls are equal, and a null differs from a value: "A <> 5" holds for a null A. Ordering
    // operators give false as soon as one side is null, "<=" and ">=" between two nulls included.
    if (left.isNull() || right.isNull())
        return node.op == u"=" ? left.isNull() && right.isNull() : (node.op == u"<>" && left.isNull() != right.isNull());
    // The value is taken as text, so a numeric field holding 125 satisfies "= '12*'".
    if (node.partial)
        return caseInsensitive ? nkFoldsTo(left.toString(), node.prefix, true) : left.toString().startsWith(node.prefix);
    if ((node.op == u"=" || node.op == u"<>") && left.typeId() == QMetaType::QString
        && right.typeId() == QMetaType::QString) {
        // The second argument of nkFoldsTo is folded beforehand, as the prefix is. One result
        // serves both operators, turned round for "<>".
        const bool same = caseInsensitive ? nkFoldsTo(left.toString(), nkTurkishFold(right.toString()))
                                          : left.toString() == right.toString();
        return same == (node.op == u"=");
    }
    const int order = nkCollateValues(left, right, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (node.op == u"=") return order == 0;
    if (node.op == u"<>") return order != 0;
    if (node.op == u"<") return order < 0;
    if (node.op == u">") return order > 0;
    if (node.op == u"<=") return order <= 0;
    return order >= 0;
}

bool evaluate(const Node &node, const std::vector<QVariant> &values, bool caseInsensitive)
{
    const auto child = [&](const std::unique_ptr<Node> &c) { return evaluate(*c, values, caseInsensitive); };
    switch (node.kind) {
    case Node::Kind::And: return std::ranges::all_of(node.children, child);
    case Node::Kind::Or: return std::ranges::any_of(node.children, child);
    // The logic has two values, without SQL's unknown: "A = 5" is false for a null A, so "NOT A =
    // 5" is true.
    case Node::Kind::Not: return !child(node.children[0]);
    case Node::Kind::IsNull: return operandValue(*node.children[0], values).isNull();
    case Node::Kind::Compare: return compare(node, values, caseInsensitive);
    case Node::Kind::Field:
    case Node::Kind::Literal: return operandValue(node, values).toBool();
    }
    return false;
}

} // namespace

// The text is parsed whole here, so a malformed filter raises before an object exists. The case
// setting is used twice, for folding literals while parsing and for folding values later, and has
// to be the same in both.
NkFilterExpression::NkFilterExpression(const QString &text, bool caseInsensitive)
    : m_root(Parser(tokenize(text), caseInsensitive).parse()), m_caseInsensitive(caseInsensitive)
{
}

// Defined here because the unique_ptr needs the complete Node to delete it.
NkFilterExpression::~NkFilterExpression() = default;

void NkFilterExpression::Bind(const NkDataSet &dataSet) { bind(*m_root, dataSet); }

bool NkFilterExpression::Evaluate(const std::vector<QVariant> &values) const
{
    return evaluate(*m_root, values, m_caseInsensitive);
}
