/*
 * Two spin edits, one for whole numbers and one for real numbers, that explain a refused entry in
 * a small label under the edit. Each validate() hands a RefusalNote either the reason or an empty
 * text, so the note follows the latest validation; losing the focus hides it too. The real-number
 * edit holds its number only as text: setValue() writes the line edit, and Value() parses it
 * again. Parsing works on text with "." as decimal point, because std::from_chars and
 * std::to_chars know no other; the locale's point is swapped in and out around them.
 */
#include "SpinEdits.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <string>

// Works from const methods such as validate(), hence the mutable label and description. The label
// is made at the first refusal and reused after that.
void RefusalNote::show(const QString &text) const {
    if (text.isEmpty()) {
        if (m_label && m_label->isVisible()) {
            m_label->hide();
            m_edit->setAccessibleDescription(m_description);
        }
        return;
    }
    // The label is a child of the edit's parent, not of the edit, so that it can lie below the
    // edit without being clipped. An edit without a parent shows no note.
    QWidget *under = m_edit->parentWidget();
    if (!under)
        return;
    if (!m_label) {
        m_label = new QLabel(under);
        m_label->setObjectName(m_edit->objectName() + QStringLiteral("Note"));
        m_label->setAutoFillBackground(true);
        m_label->setStyleSheet(
            QStringLiteral("background: #ffffe1; color: black; border: 1px solid gray;"));
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Taken only while no note shows. At a second refusal in a row the description already ends in
    // the first note, and saving it then would make that note part of the edit's own text.
    if (!m_label->isVisible())
        m_description = m_edit->accessibleDescription();
    m_label->setText(text);
    m_label->adjustSize();
    m_label->move(m_edit->geometry().bottomLeft() + QPoint(0, 1));
    m_label->raise();
    m_label->show();
    m_edit->setAccessibleDescription(
        m_description.isEmpty() ? text : m_description + QStringLiteral(" ") + text);
}

QString RefusalNote::text() const {
    return m_label && m_label->isVisible() ? m_label->text() : QString();
}

IntegerSpinEdit::IntegerSpinEdit(QWidget *parent)
    : QSpinBox(parent) {
    setRange(0, 100000);
    setSingleStep(1);
    setValue(0);
}

// The empty entry is tested on the text because value() may still give an earlier number.
int IntegerSpinEdit::Value() const {
    return cleanText().trimmed().isEmpty() ? 0 : value();
}

QValidator::State IntegerSpinEdit::validate(QString &input, int &pos) const {
    const QValidator::State state = QSpinBox::validate(input, pos);
    QString note;
    if (state == QValidator::Invalid) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
        // Digits alone can only be refused for their size: 100001 gives "At most 100000", while
        // "12a" gives the note with the whole range.
        note = digits.match(input.trimmed()).hasMatch()
                   ? QStringLiteral("At most %1").arg(maximum())
                   : QStringLiteral("Whole seconds only: %1 to %2").arg(minimum()).arg(maximum());
    }
    m_note.show(note);
    return state;
}

void IntegerSpinEdit::focusOutEvent(QFocusEvent *event) {
    m_note.show({});
    QSpinBox::focusOutEvent(event);
}

void IntegerSpinEdit::focusInEvent(QFocusEvent *event) {
    QSpinBox::focusInEvent(event);
    selectAll();
    // A click places the cursor after the focus arrives; select once it has.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] { selectAll(); });
}

namespace {

// Sign, digits with one decimal point, an exponent: every prefix of a number.
const QRegularExpression &numberPrefix() {
    // Also matches the empty text and bare beginnings such as "-", "2." and "2e+", so a match
    // alone does not mean there is a number.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[+-]?[0-9]*\.?[0-9]*([eE][+-]?[0-9]*)?$)"));
    return pattern;
}

// The entry with "." as its decimal point and without surrounding blanks.
QString normalised(const QString &text, QChar decimalPoint) {
    QString t = text.trimmed();
    if (decimalPoint != QLatin1Char('.'))
        t.replace(decimalPoint, QLatin1Char('.'));
    return t;
}

// Parses all of text (already normalised); nothing when it is not a complete finite number.
std::optional<double> completeNumber(const QString &text) {
    const std::string s = text.toStdString();
    const char *first = s.data();
    const char *last = first + s.size();
    // std::from_chars takes a leading "-" but no "+", so "+5" is parsed from the 5.
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // The end pointer catches a rest left unread: "2e" parses as 2 but stops at the "e". "inf" and
    // "nan" do parse, and isfinite() turns them away.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

FloatSpinEdit::FloatSpinEdit(QWidget *parent)
    : QAbstractSpinBox(parent) {
    setValue(0.0);
}

QChar FloatSpinEdit::decimalPoint() const {
    const QString point = locale().decimalPoint();
    return point.size() == 1 ? point.front() : QLatin1Char('.');
}

std::optional<double> FloatSpinEdit::leadingNumber(const QString &text, QChar point) {
    const QString t = normalised(text, point);
    if (!numberPrefix().match(t).hasMatch())
        return std::nullopt;
    // Shorten an unfinished exponent, sign or point until what is left is complete.
    for (qsizetype n = t.size(); n > 0; --n)
        if (const auto value = completeNumber(t.left(n)))
            return value;
    return std::nullopt;
}

double FloatSpinEdit::Value() const {
    return leadingNumber(text(), decimalPoint()).value_or(0.0);
}

QString FloatSpinEdit::textFromValue(double value, QChar point) {
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Plain digits from 0.00001 up to just below 1e16, the shorter of plain and exponent form
    // beyond that. Without a precision, to_chars writes only the digits needed to read the same
    // double back, so 64 characters leave ample room.
    const auto format = value == 0.0 || (magnitude >= 1e-5 && magnitude < 1e16)
                            ? std::chars_format::fixed
                            : std::chars_format::general;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    text.replace(QLatin1Char('.'), point);
    return text;
}

void FloatSpinEdit::setValue(double value) {
    lineEdit()->setText(textFromValue(value, decimalPoint()));
}

QValidator::State FloatSpinEdit::validate(QString &input, int &) const {
    // Under such a locale "." groups thousands: never read it as the decimal point.
    const bool groupingDot = decimalPoint() != QLatin1Char('.') && input.contains(QLatin1Char('.'));
    // check() alone would take "1.5" under a comma locale, since normalised() leaves a typed "."
    // as it is.
    const QValidator::State state = groupingDot ? QValidator::Invalid : check(input);
    QString note;
    if (groupingDot)
        note = QStringLiteral("The decimal point is \"%1\"").arg(decimalPoint());
    else if (state == QValidator::Invalid)
        note = QStringLiteral("A number only");
    m_note.show(note);
    return state;
}

void FloatSpinEdit::focusOutEvent(QFocusEvent *event) {
    m_note.show({});
    QAbstractSpinBox::focusOutEvent(event);
}

// Empty is acceptable because it reads as 0. The unfinished test needs a text that is not empty,
// which the first return ensures.
QValidator::State FloatSpinEdit::check(const QString &input) const {
    const QString t = normalised(input, decimalPoint());
    if (t.isEmpty() || completeNumber(t))
        return QValidator::Acceptable;
    if (!numberPrefix().match(t).hasMatch())
        return QValidator::Invalid;
    // Unfinished: a sign, point or exponent still waiting for its digits. Anything else that
    // does not parse is out of range and cannot become a number by typing on.
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    static const QRegularExpression exponent(QStringLiteral("[eE]"));
    const QString mantissa = t.section(exponent, 0, 0);
    const QChar last = t.back();
    const bool unfinished = !mantissa.contains(digit) || last == QLatin1Char('e') ||
                            last == QLatin1Char('E') || last == QLatin1Char('+') ||
                            last == QLatin1Char('-');
    // Either there is no exponent yet ("-", "."), or the part before it is already a number ("2e",
    // "2e-"). "e5" is refused for want of a mantissa, and "1e999" because it ends in a digit and
    // so is not unfinished.
    if (unfinished && (mantissa.size() == t.size() || completeNumber(mantissa)))
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

// Cuts an unfinished entry back to the number it starts with: "2e" becomes "2", and "-" becomes
// empty, which Value() reads as 0.
void FloatSpinEdit::fixup(QString &input) const {
    if (const auto value = leadingNumber(input, decimalPoint()))
        input = textFromValue(*value, decimalPoint());
    else
        input.clear();
}

void FloatSpinEdit::stepBy(int steps) {
    // Steps from the number the text shows now, so an empty entry steps up to 1.
    const double stepped = Value() + steps;
    if (std::isfinite(stepped))
        setValue(stepped);
    selectAll();
}

QAbstractSpinBox::StepEnabled FloatSpinEdit::stepEnabled() const {
    return isReadOnly() ? StepNone : StepUpEnabled | StepDownEnabled;
}
