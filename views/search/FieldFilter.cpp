/*
 * Filters the catalogue by a typed line such as "root potency>=5". parseFieldFilter splits it into
 * field conditions and the remaining words, which search the name, or returns an error text.
 * filteredRecords narrows by name first, then has ConditionCheck test what is left against the
 * stored rows, and returns one flag per name. An index into the names is used directly as a record
 * number, so both must be in the same order.
 */
#include "FieldFilter.h"

#include "data/RowStore.h"
#include "views/CatalogueSnapshot.h"
#include "views/CatalogueText.h"
#include "views/FieldIndex.h"
#include "views/HerbNameModel.h"
#include "views/HerbNames.h"
#include "views/search/NameFold.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <variant>

namespace {

// typed is the word the user writes, in either case; field is the name looked up in the record
// definitions. isText decides whether the value is read as a text or a number.
struct KnownField {
    const char *typed;
    const char *field;
    bool isText;
};
// The order here is also the order in which an error message lists the fields.
constexpr std::array<KnownField, 12> Fields = {{{"name", "HerbName", true},
                                                {"type", "HerbType", true},
                                                {"x", "HerbX", false},
                                                {"y", "HerbY", false},
                                                {"potency", "HerbPotency", false},
                                                {"str", "HerbStr", false},
                                                {"dex", "HerbDex", false},
                                                {"end", "HerbEnd", false},
                                                {"spd", "HerbSpd", false},
                                                {"con", "HerbCon", false},
                                                {"foc", "HerbFoc", false},
                                                {"per", "HerbPer", false}}};

// Longest first, so that "<=" is not read as "<" and a value "=...".
constexpr std::array<std::pair<const char *, Comparison>, 7> Comparisons = {{
    {"!=", Comparison::NotEqual},
    {"<=", Comparison::LessOrEqual},
    {">=", Comparison::GreaterOrEqual},
    {":", Comparison::Equal},
    {"=", Comparison::Equal},
    {"<", Comparison::Less},
    {">", Comparison::Greater},
}};

bool isOperatorChar(QChar c) {
    return c == u':' || c == u'<' || c == u'>' || c == u'=' || c == u'!';
}

// One operator character anywhere is enough, so "x:" and ":5" are conditions too and give an error
// rather than a name search.
bool isCondition(const QString &word) {
    return std::any_of(word.begin(), word.end(), isOperatorChar);
}

QString fieldList() {
    QStringList names;
    for (const KnownField &f : Fields)
        names << QLatin1String(f.typed);
    return names.join(QStringLiteral(", "));
}

// The condition a word states, or what is wrong with it.
std::variant<FieldCondition, QString> parseCondition(const QString &word) {
    // Cuts the word in three at its first run of operator characters: "potency>=5" gives
    // "potency", ">=" and "5".
    qsizetype op = 0;
    while (op < word.size() && !isOperatorChar(word[op]))
        ++op;
    const QString typed = word.left(op);
    if (typed.isEmpty())
        return QStringLiteral("\"%1\" names no field").arg(word);
    const auto known = std::find_if(Fields.begin(), Fields.end(), [&](const KnownField &f) {
        return typed.compare(QLatin1String(f.typed), Qt::CaseInsensitive) == 0;
    });
    if (known == Fields.end())
        return QStringLiteral("Unknown field \"%1\" (fields: %2)").arg(typed, fieldList());
    qsizetype end = op;
    // The whole run is taken as the sign, so "x=>5" is reported as the unknown comparison "=>" and
    // not read as "=" with the value ">5". A minus sign ends the run, so "x>-5" has the value
    // "-5".
    while (end < word.size() && isOperatorChar(word[end]))
        ++end;
    const QString sign = word.mid(op, end - op);
    const auto comparison =
        std::find_if(Comparisons.begin(), Comparisons.end(),
                     [&](const auto &c) { return sign == QLatin1String(c.first); });
    if (comparison == Comparisons.end())
        return QStringLiteral("Unknown comparison \"%1\" in \"%2\"").arg(sign, word);
    const QString value = word.mid(end);
    if (value.isEmpty())
        return QStringLiteral("\"%1\" has no value").arg(word);
    FieldCondition condition{known->field, comparison->second, known->isText, {}, 0.0};
    if (known->isText) {
        const Comparison c = condition.comparison;
        if (c != Comparison::Equal && c != Comparison::NotEqual)
            return QStringLiteral("\"%1\" is a text: use :, = or != in \"%2\"").arg(typed, word);
        // Folded once here, to be compared with stored texts folded the same way.
        condition.text = foldForSearch(value);
        return condition;
    }
    bool ok = false;
    condition.number = value.toDouble(&ok);
    if (!ok || !std::isfinite(condition.number))
        return QStringLiteral("\"%1\" is not a number in \"%2\"").arg(value, word);
    return condition;
}

bool compare(double value, Comparison c, double limit) {
    switch (c) {
    case Comparison::Equal:
        return value == limit;
    case Comparison::NotEqual:
        return value != limit;
    case Comparison::Less:
        return value < limit;
    case Comparison::LessOrEqual:
        return value <= limit;
    case Comparison::Greater:
        return value > limit;
    case Comparison::GreaterOrEqual:
        return value >= limit;
    }
    return false;
}

} // namespace

FieldFilter parseFieldFilter(const QString &text) {
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // Without any condition the text is passed on exactly as typed, spaces included.
    if (std::none_of(words.begin(), words.end(), isCondition))
        return {text, {}, {}};
    FieldFilter filter;
    QStringList nameWords;
    for (const QString &word : words) {
        if (!isCondition(word)) {
            nameWords << word;
            continue;
        }
        auto parsed = parseCondition(word);
        // The first faulty word ends the parse, and the result carries the error alone, with no
        // name text or conditions.
        if (const QString *error = std::get_if<QString>(&parsed))
            return {{}, {}, *error};
        filter.conditions.push_back(std::get<FieldCondition>(std::move(parsed)));
    }
    // The words left over are joined by single spaces: "wild x>5 root" searches for "wild root".
    filter.nameText = nameWords.join(u' ');
    return filter;
}

ConditionCheck::ConditionCheck(const CatalogueRecords &records,
                               const std::vector<FieldCondition> &conditions)
    : m_records(records)
    , m_conditions(conditions) {
    // Looks up each field once rather than for every record. m_fields runs parallel to
    // m_conditions, with -1 for a field the definitions lack.
    for (const FieldCondition &c : m_conditions)
        m_fields.push_back(fieldIndex(records.defs, c.field).value_or(-1));
}

// Every condition must hold, so the first that fails rejects the record. Without rows, or for a
// record past their end, the answer is false even with no conditions.
bool ConditionCheck::operator()(std::size_t record) const {
    if (!m_records.rows || record >= m_records.rows->count())
        return false;
    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        const FieldCondition &c = m_conditions[i];
        const int f = m_fields[i];
        const std::optional<std::string_view> bytes =
            f < 0 ? std::nullopt : m_records.rows->raw(record, f);
        // A missing field or value meets only "!=".
        if (!bytes) {
            if (c.comparison == Comparison::NotEqual)
                continue;
            return false;
        }
        const FieldDef &def = m_records.defs[std::size_t(f)];
        if (!c.isText) {
            // The two coordinates are read as floats, the other number fields as integers.
            const double value = c.field == "HerbX" || c.field == "HerbY"
                                     ? storedFloat(def, bytes)
                                     : double(storedInteger(def, bytes));
            if (!compare(value, c.comparison, c.number))
                return false;
            continue;
        }
        const std::string folded =
            foldForSearch(catalogueText(storedText(def, bytes), textCapacity(def)));
        const bool holds =
            c.field == "HerbName" ? folded.find(c.text) != std::string::npos : folded == c.text;
        // For "!=" the right side is false, so a text that matches is rejected; for "=" one that
        // does not match is.
        if (holds != (c.comparison == Comparison::Equal))
            return false;
    }
    return true;
}

// A null among means all names, whereas an empty list means none. The order of the names is kept.
std::vector<int> meetingConditions(const std::vector<FieldCondition> &conditions,
                                   const HerbNameModel &names, const std::vector<int> *among) {
    const ConditionCheck check(names.records(), conditions);
    std::vector<int> kept;
    const auto test = [&](int name) {
        if (check(static_cast<std::size_t>(name)))
            kept.push_back(name);
    };
    if (among) {
        for (const int name : *among)
            test(name);
    } else {
        for (std::size_t i = 0; i < names.nameCount(); ++i)
            test(static_cast<int>(i));
    }
    return kept;
}

std::vector<bool> filteredRecords(const FieldFilter &filter, const HerbNameModel &names) {
    const std::size_t count = names.nameCount();
    const std::string needle = foldForSearch(filter.nameText);
    std::optional<std::vector<int>> among; // none: every name
    if (!needle.empty())
        among = names.names().matching(needle, names.textLimit(), count);
    // The conditions are tested only on the names found so far. The new list is complete before it
    // replaces the one being read.
    if (!filter.conditions.empty())
        among = meetingConditions(filter.conditions, names, among ? &*among : nullptr);
    // Neither a name nor a condition was given, so everything is kept.
    if (!among)
        return std::vector<bool>(count, true);
    std::vector<bool> kept(count, false);
    for (const int name : *among)
        kept[std::size_t(name)] = true;
    return kept;
}
