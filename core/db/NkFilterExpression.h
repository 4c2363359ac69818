#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class NkDataSet;

// A dataset filter text such as "FSIZE > 0 AND (ADI = 'A*' OR ADI IS NULL)":
// comparisons (= <> != < > <= >= LIKE, IS [NOT] NULL) between field names,
// quoted texts and numbers, joined by AND, OR, NOT and parentheses. A text
// ending in "*" compared with "=" matches every value starting with the rest.
// Texts order in the Turkish alphabet and, without regard to case, match by
// the Turkish case fold; whole numbers are 64-bit integers.
class NkFilterExpression
{
public:
    // Raises NkError with the position when the text is not a valid filter.
    explicit NkFilterExpression(const QString &text, bool caseInsensitive = false);
    ~NkFilterExpression();

    struct Node;
    // Resolves the field names against the dataset's fields; needed before
    // Evaluate and again after each open. A text compared with a date or time
    // field is read as that field reads typed text (the user's format). Raises
    // for a name that is no field and for such a text that is no date.
    void Bind(const NkDataSet &dataSet);
    // values: the row being tested, by field index.
    bool Evaluate(const std::vector<QVariant> &values) const;

private:
    std::unique_ptr<Node> m_root;
    bool m_caseInsensitive;
};
