#include "core/db/NkFilterExpression.h"

#include "core/NkErrors.h"
#include "core/db/NkField.h"

#include <QRegularExpression>
#include <vector>

using namespace Qt::StringLiterals;

struct NkFilterExpression::Node
{
    enum class Kind { And, Or, Not, Compare, IsNull, Field, Literal } kind;
    QString op;     // comparison operator
    QString name;   // field name
    QVariant value; // literal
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
            static const QStringList symbols{u"<>"_s, u"!="_s, u"<="_s, u">="_s, u"="_s, u"<"_s, u">"_s, u"("_s, u")"_s};
            auto it = std::find_if(symbols.begin(), symbols.end(), [&](const QString &s) { return text.mid(i, s.size()) == s; });
            if (it == symbols.end())
                throw NkError(u"Filter: unexpected '%1' at %2"_s.arg(c).arg(i + 1));
            tokens.push_back({Token::Kind::Symbol, *it, i});
            i += it->size();
        }
    }
    tokens.push_back({Token::Kind::End, {}, n});
    return tokens;
}

class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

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
        auto node = std::make_unique<Node>(Node{kind, {}, {}, {}, {}});
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return node;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isWord(u"OR")) {
            ++m_pos;
            left = binary(Node::Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isWord(u"AND")) {
            ++m_pos;
            left = binary(Node::Kind::And, std::move(left), parseNot());
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (isWord(u"NOT")) {
            ++m_pos;
            auto node = std::make_unique<Node>(Node{Node::Kind::Not, {}, {}, {}, {}});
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
        case Token::Kind::Text: return std::make_unique<Node>(Node{Node::Kind::Literal, {}, {}, token.text, {}});
        case Token::Kind::Number: return std::make_unique<Node>(Node{Node::Kind::Literal, {}, {}, token.text.toDouble(), {}});
        case Token::Kind::Name:
            if (token.text.compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
                return std::make_unique<Node>(Node{Node::Kind::Literal, {}, {}, QVariant(), {}});
            return std::make_unique<Node>(Node{Node::Kind::Field, {}, token.text, {}, {}});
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
            auto node = std::make_unique<Node>(Node{Node::Kind::IsNull, {}, {}, {}, {}});
            node->children.push_back(std::move(left));
            if (!negate)
                return node;
            auto notNode = std::make_unique<Node>(Node{Node::Kind::Not, {}, {}, {}, {}});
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
        return node;
    }

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

QVariant operandValue(const Node &node, const std::function<QVariant(const QString &)> &fieldValue)
{
    return node.kind == Node::Kind::Field ? fieldValue(node.name) : node.value;
}

bool likeMatch(const QString &value, const QString &pattern)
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
    return QRegularExpression(QRegularExpression::anchoredPattern(expression), QRegularExpression::DotMatchesEverythingOption)
        .match(value)
        .hasMatch();
}

bool compare(const Node &node, const std::function<QVariant(const QString &)> &fieldValue)
{
    const QVariant left = operandValue(*node.children[0], fieldValue);
    const QVariant right = operandValue(*node.children[1], fieldValue);
    if (node.op == u"LIKE")
        return !left.isNull() && likeMatch(left.toString(), right.toString());
    if (left.isNull() || right.isNull())
        return node.op == u"=" ? left.isNull() && right.isNull() : (node.op == u"<>" && left.isNull() != right.isNull());
    if (node.op == u"=" && node.children[1]->kind == Node::Kind::Literal && right.typeId() == QMetaType::QString
        && right.toString().endsWith(u'*'))
        return left.toString().startsWith(right.toString().chopped(1));
    const int order = nkCompareValues(left, right);
    if (node.op == u"=") return order == 0;
    if (node.op == u"<>") return order != 0;
    if (node.op == u"<") return order < 0;
    if (node.op == u">") return order > 0;
    if (node.op == u"<=") return order <= 0;
    return order >= 0;
}

bool evaluate(const Node &node, const std::function<QVariant(const QString &)> &fieldValue)
{
    switch (node.kind) {
    case Node::Kind::And: return evaluate(*node.children[0], fieldValue) && evaluate(*node.children[1], fieldValue);
    case Node::Kind::Or: return evaluate(*node.children[0], fieldValue) || evaluate(*node.children[1], fieldValue);
    case Node::Kind::Not: return !evaluate(*node.children[0], fieldValue);
    case Node::Kind::IsNull: return operandValue(*node.children[0], fieldValue).isNull();
    case Node::Kind::Compare: return compare(node, fieldValue);
    case Node::Kind::Field: return operandValue(node, fieldValue).toBool();
    case Node::Kind::Literal: return node.value.toBool();
    }
    return false;
}

} // namespace

NkFilterExpression::NkFilterExpression(const QString &text) : m_root(Parser(tokenize(text)).parse()) {}

NkFilterExpression::~NkFilterExpression() = default;

bool NkFilterExpression::Evaluate(const std::function<QVariant(const QString &)> &fieldValue) const
{
    return evaluate(*m_root, fieldValue);
}
