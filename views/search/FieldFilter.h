#pragma once

// Conditions on an ingredient's fields, typed in a search beside the name text: `type:Herb`,
// `STR>=5`, `potency<50`, `x>-100`, separated by spaces, all of which must hold. A word with
// none of the characters : < > = ! in it is name text; the name must contain the name words,
// joined by single spaces, as the lists' search matches (NameFold.h). A text without any condition
// is the plain search text, untouched.
//
// A condition is a field name (any case), a comparison and a value: `:` or `=` equal, `!=` not
// equal, `<`, `<=`, `>`, `>=`. Fields: name and type (texts, compared ignoring case and accents;
// `name:` and `name=` ask the name to contain the value), x and y (the position as stored),
// potency, str, dex, end, spd, con, foc, per (whole numbers). Texts take only `:`, `=` and `!=`.
// An empty field meets no condition but `!=`.

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

class HerbNameModel;
struct CatalogueRecords;

enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct FieldCondition {
    std::string field; // the table's field name: HerbName, HerbType, HerbX, ...
    Comparison comparison = Comparison::Equal;
    bool isText = false;
    std::string text; // folded, for a text field
    double number = 0.0;
};

struct FieldFilter {
    QString nameText; // the name words, or the whole text where it has no condition
    std::vector<FieldCondition> conditions;
    QString error; // what is wrong with the text; then it filters nothing
};

FieldFilter parseFieldFilter(const QString &text);

// Checks the conditions on catalogue records, their fields looked up once; a field the records
// lack is empty in all of them.
class ConditionCheck {
public:
    ConditionCheck(const CatalogueRecords &records, const std::vector<FieldCondition> &conditions);
    bool operator()(std::size_t record) const;

private:
    const CatalogueRecords &m_records;
    std::vector<FieldCondition> m_conditions;
    std::vector<int> m_fields; // -1 where the records lack it
};

// The names (indexes after the lead item) among `among`, or of all names when it is null, in
// order, whose records meet the conditions.
std::vector<int> meetingConditions(const std::vector<FieldCondition> &conditions,
                                   const HerbNameModel &names, const std::vector<int> *among);

// Per name (from 0) of names, whether it meets filter: it holds the name text and its record
// meets the conditions.
std::vector<bool> filteredRecords(const FieldFilter &filter, const HerbNameModel &names);
