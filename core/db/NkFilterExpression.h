#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// A dataset filter text such as "FSIZE > 0 AND (ADI = 'A*' OR ADI IS NULL)":
// comparisons (= <> != < > <= >= LIKE, IS [NOT] NULL) between field names,
// quoted texts and numbers, joined by AND, OR, NOT and parentheses. A text
// ending in "*" compared with "=" matches every value starting with the rest.
class NkFilterExpression
{
public:
    // Raises NkError with the position when the text is not a valid filter.
    explicit NkFilterExpression(const QString &text);
    ~NkFilterExpression();

    struct Node;
    // fieldValue returns the value of a named field of the row being tested
    // (raising when there is no such field).
    bool Evaluate(const std::function<QVariant(const QString &)> &fieldValue) const;

private:
    std::unique_ptr<Node> m_root;
};
