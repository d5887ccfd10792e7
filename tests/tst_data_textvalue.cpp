// The number grammars and the text conversions of field values, through the real reader.

#include "CsvFixture.h"
#include "data/PlainNumber.h"
#include "data/TextValue.h"

#include <QLocale>
#include <QTest>

#include <bit>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// A line whose HerbX column holds the given text (other columns fixed).
QByteArray lineWithX(const QByteArray &x) {
    return "N,Herb," + x + ",1,2,3,4,5,6,7,8,9\n";
}

QByteArray lineWithStr(const QByteArray &s) {
    return "N,Herb,1,1,2," + s + ",4,5,6,7,8,9\n";
}

// German regional settings, whose decimal separator is ",", in force for the fixture's lifetime:
// as Qt's default locale and as the C library's numeric locale.
class GermanLocale {
public:
    GermanLocale()
        : m_numeric(std::setlocale(LC_NUMERIC, nullptr)) {
        QLocale::setDefault(QLocale(QLocale::German));
        m_inForce = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~GermanLocale() {
        QLocale::setDefault(m_qt);
        std::setlocale(LC_NUMERIC, m_numeric.c_str());
    }
    GermanLocale(const GermanLocale &) = delete;
    GermanLocale &operator=(const GermanLocale &) = delete;

    bool inForce() const { return m_inForce; }

private:
    QLocale m_qt;
    std::string m_numeric;
    bool m_inForce = false;
};

} // namespace

class TestTextValue : public QObject {
    Q_OBJECT
private slots:
    void floatConversion_data();
    void floatConversion();
    void floatTextIsNearestDouble();
    void integerConversion_data();
    void integerConversion();
    void plainNumbersAgreeWithTheGrammar();
    void textConversion_data();
    void textConversion();
    void regionalSettings();
};

void TestTextValue::floatConversion_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("decimal") << QByteArray("12.5") << 12.5 << true;
    QTest::newRow("negative whole") << QByteArray("-3") << -3.0 << true;
    QTest::newRow("exponent") << QByteArray("1.25E1") << 12.5 << true;
    QTest::newRow("small exponent") << QByteArray("125e-1") << 12.5 << true;
    QTest::newRow("plus and leading dot") << QByteArray("+.5") << 0.5 << true;
    QTest::newRow("blanks around") << QByteArray("  12.5  ") << 12.5 << true;
    QTest::newRow("lone dot") << QByteArray(".") << 0.0 << true;
    QTest::newRow("trailing dot") << QByteArray("5.") << 5.0 << true;
    QTest::newRow("nearest double") << QByteArray("0.1") << 0.1 << true;
    QTest::newRow("many digits") << QByteArray("3.14159265358979323846264338327950288")
                                 << 3.141592653589793 << true;
    QTest::newRow("underflow to zero") << QByteArray("1e-400") << 0.0 << true;
    QTest::newRow("trailing letter") << QByteArray("12.5x") << 0.0 << false;
    QTest::newRow("colon after the point") << QByteArray("1.:") << 0.0 << false;
    QTest::newRow("nan") << QByteArray("nan") << 0.0 << false;
    QTest::newRow("inf") << QByteArray("inf") << 0.0 << false;
    QTest::newRow("thousands separator") << QByteArray("1 000") << 0.0 << false;
    QTest::newRow("exponent without digits") << QByteArray("1e") << 0.0 << false;
    QTest::newRow("double sign") << QByteArray("--1") << 0.0 << false;
    QTest::newRow("sign only") << QByteArray("-") << 0.0 << false;
    QTest::newRow("blanks only") << QByteArray("   ") << 0.0 << false;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << 0.0 << false;
    QTest::newRow("overflow") << QByteArray("1e400") << 0.0 << false;
    // Plain decimals take a shorter path up to eight digits on either side of the point and
    // fifteen in all; the general conversion on either side of those limits must agree.
    QTest::newRow("catalogue coordinate") << QByteArray("-1234.56") << -1234.56 << true;
    QTest::newRow("negative zero") << QByteArray("-0.00") << -0.0 << true;
    QTest::newRow("eight and seven digits")
        << QByteArray("12345678.1234567") << 12345678.1234567 << true;
    QTest::newRow("eight and eight digits")
        << QByteArray("12345678.12345678") << 12345678.12345678 << true;
    QTest::newRow("nine whole digits") << QByteArray("123456789.5") << 123456789.5 << true;
    QTest::newRow("nine fraction digits") << QByteArray("0.123456789") << 0.123456789 << true;
    QTest::newRow("sign and point only") << QByteArray("-.") << -0.0 << true;
    QTest::newRow("two points") << QByteArray("1..5") << 0.0 << false;
    QTest::newRow("colon after a digit") << QByteArray("12:5") << 0.0 << false;
    QTest::newRow("slash before a digit") << QByteArray("/12.5") << 0.0 << false;
    QTest::newRow("byte above ASCII") << QByteArray("12.5\xB9") << 0.0 << false;
    QTest::newRow("sixteen characters, not a number")
        << QByteArray("1234567.1234567x") << 0.0 << false;
}

void TestTextValue::floatConversion() {
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QFETCH(bool, valid);
    TSystemDB db;
    db.tIngredients.open();
    const LoadResult r = loadBytes(db, db.tIngredients, lineWithX(text));
    if (!valid) {
        QCOMPARE(r.failure, "'" + QString::fromLatin1(text) +
                                "' is not a valid floating point value for field 'HerbX'");
        QCOMPARE(r.rows, QStringList{"N|Herb|~|~|~|~|~|~|~|~|~|~"});
        return;
    }
    QCOMPARE(r.failure, QString());
    db.tIngredients.first();
    const double stored = db.tIngredients.fieldByName("HerbX").asFloat();
    QCOMPARE(stored, value);
    QCOMPARE(std::signbit(stored), std::signbit(value));
}

void TestTextValue::floatTextIsNearestDouble() {
    // Random decimal texts of every length and exponent, loaded as HerbX, against the standard
    // library's correctly rounded conversion: the short plain decimals and the others take
    // different paths through the reader.
    std::mt19937 rng(7);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    std::vector<std::string> texts;
    QByteArray file;
    for (int n = 0; n < 200'000; ++n) {
        std::string text = pick(0, 1) ? "-" : "";
        for (int k = pick(0, 12); k > 0; --k)
            text += static_cast<char>('0' + pick(0, 9));
        text += '.';
        for (int k = pick(text.size() < 3 ? 1 : 0, 12); k > 0; --k)
            text += static_cast<char>('0' + pick(0, 9));
        if (pick(0, 2) == 0) {
            // appended in two steps: g++ 12 warns falsely on "e" + std::string in release builds
            text += 'e';
            text += std::to_string(pick(-30, 30));
        }
        file += "N,Herb," + QByteArray::fromStdString(text) + "\n";
        texts.push_back(std::move(text));
    }
    TSystemDB db;
    const LoadResult r = loadBytes(db, db.tIngredients, file, Load::Sequence);
    QCOMPARE(r.failure, QString());
    const Field herbX = db.tIngredients.fieldByName("HerbX");
    for (std::size_t n = 0; n < texts.size(); ++n) {
        const std::string &text = texts[n];
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const double actual = herbX.asFloat(n);
        QVERIFY2(actual == expected && std::signbit(actual) == std::signbit(expected),
                 text.c_str());
    }
}

void TestTextValue::integerConversion_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QByteArray("7") << 7 << true;
    QTest::newRow("leading blanks") << QByteArray("  7") << 7 << true;
    QTest::newRow("plus") << QByteArray("+7") << 7 << true;
    QTest::newRow("negative") << QByteArray("-12") << -12 << true;
    QTest::newRow("dollar hex") << QByteArray("$1F") << 31 << true;
    QTest::newRow("x hex") << QByteArray("x1f") << 31 << true;
    QTest::newRow("0X hex") << QByteArray("0X1F") << 31 << true;
    QTest::newRow("negative hex") << QByteArray("-$10") << -16 << true;
    QTest::newRow("leading zeros") << QByteArray("007") << 7 << true;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647 << true;
    QTest::newRow("smallest") << QByteArray("-2147483648") << -2147483647 - 1 << true;
    QTest::newRow("smallest hex") << QByteArray("-$80000000") << -2147483647 - 1 << true;
    QTest::newRow("trailing blank") << QByteArray("7 ") << 0 << false;
    QTest::newRow("letters") << QByteArray("abc") << 0 << false;
    QTest::newRow("decimal point") << QByteArray("1.0") << 0 << false;
    QTest::newRow("too large") << QByteArray("2147483648") << 0 << false;
    QTest::newRow("too small") << QByteArray("-2147483649") << 0 << false;
    QTest::newRow("hex too large") << QByteArray("$FFFFFFFF") << 0 << false;
    QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999999") << 0 << false;
    QTest::newRow("prefix only") << QByteArray("$") << 0 << false;
    QTest::newRow("sign only") << QByteArray("-") << 0 << false;
    QTest::newRow("blank inside") << QByteArray("1 2") << 0 << false;
    // Up to ten decimal digits take a shorter path, eight digits at a time.
    QTest::newRow("negative zero") << QByteArray("-0") << 0 << true;
    QTest::newRow("eight digits") << QByteArray("12345678") << 12345678 << true;
    QTest::newRow("nine digits") << QByteArray("-123456789") << -123456789 << true;
    QTest::newRow("ten digits") << QByteArray("1234567890") << 1234567890 << true;
    QTest::newRow("eleven digits with leading zeros") << QByteArray("00000000042") << 42 << true;
    QTest::newRow("ten nines") << QByteArray("9999999999") << 0 << false;
    QTest::newRow("32-bit unsigned largest") << QByteArray("4294967295") << 0 << false;
    QTest::newRow("colon after a digit") << QByteArray("1:") << 0 << false;
    QTest::newRow("slash before a digit") << QByteArray("/1") << 0 << false;
    QTest::newRow("letter among eight") << QByteArray("1234a678") << 0 << false;
    QTest::newRow("letter among ten") << QByteArray("12345678a0") << 0 << false;
    QTest::newRow("byte above ASCII") << QByteArray("1\xB9") << 0 << false;
    QTest::newRow("minus after digits") << QByteArray("12-") << 0 << false;
}

void TestTextValue::integerConversion() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QFETCH(bool, valid);
    TSystemDB db;
    db.tIngredients.open();
    const LoadResult r = loadBytes(db, db.tIngredients, lineWithStr(text));
    if (!valid) {
        QCOMPARE(r.failure, "'" + QString::fromLatin1(text) +
                                "' is not a valid integer value for field 'HerbStr'");
        QCOMPARE(r.rows, QStringList{"N|Herb|1|1|2|~|~|~|~|~|~|~"});
        return;
    }
    QCOMPARE(r.failure, QString());
    db.tIngredients.first();
    QCOMPARE(db.tIngredients.fieldByName("HerbStr").asInteger(), value);
    QCOMPARE(db.tIngredients.fieldByName("HerbStr").asString(), std::to_string(value));
}

// The short conversions of plain numbers either decline a text or give what the general
// grammar gives, and they take every plain text they are meant for. Every text of up to three
// characters, and random longer ones, over characters at and around the grammar's edges; each
// text is followed by digits that are not part of it.
void TestTextValue::plainNumbersAgreeWithTheGrammar() {
    const std::string alphabet = std::string("0123456789-+. :/eE$x\xB9") + '\0';
    std::vector<std::string> texts;
    std::string text;
    const std::function<void(std::size_t)> every = [&](std::size_t length) {
        if (text.size() == length) {
            texts.push_back(text);
            return;
        }
        for (const char c : alphabet) {
            text += c;
            every(length);
            text.pop_back();
        }
    };
    for (std::size_t length = 1; length <= 3; ++length)
        every(length);
    std::mt19937 rng(11);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(rng);
    };
    for (int n = 0; n < 200'000; ++n) {
        std::string t = pick(3) == 0 ? "-" : "";
        for (std::size_t k = pick(18); k > 0; --k)
            t += pick(12) == 0 ? alphabet[pick(alphabet.size() - 1)]
                               : static_cast<char>('0' + pick(9));
        if (!t.empty())
            texts.push_back(t);
    }
    const auto isPlainInteger = [](const std::string &t) {
        const std::size_t digits = t.size() - (t[0] == '-');
        return digits >= 1 && digits <= 10 &&
               t.find_first_not_of("0123456789", t[0] == '-') == std::string::npos;
    };
    const auto isPlainDecimal = [](const std::string &t) {
        const std::size_t sign = t[0] == '-';
        const std::size_t point = t.find('.', sign);
        const std::size_t whole = (point == std::string::npos ? t.size() : point) - sign;
        const std::size_t fraction = point == std::string::npos ? 0 : t.size() - point - 1;
        return whole <= 8 && fraction <= 8 && whole + fraction >= 1 && whole + fraction <= 15 &&
               t.find_first_not_of("0123456789.", sign) == std::string::npos &&
               t.find('.', point == std::string::npos ? t.size() : point + 1) == std::string::npos;
    };
    for (const std::string &t : texts) {
        const std::string padded = t + std::string(64, '7');
        const char *begin = padded.data();
        const char *end = begin + t.size();

        std::int32_t fast = 0;
        std::int64_t general = 0;
        const bool generalOk =
            parseIntegerText(t, general) && general >= INT32_MIN && general <= INT32_MAX;
        if (plain::int32(begin, end, fast))
            QVERIFY2(generalOk && fast == general, t.c_str());
        else
            QVERIFY2(!(isPlainInteger(t) && generalOk), t.c_str());

        double fastValue = 0;
        double generalValue = 0;
        const bool generalFloat = parseFloatText(t, generalValue);
        if (plain::decimal(begin, end, fastValue))
            QVERIFY2(generalFloat && std::bit_cast<std::uint64_t>(fastValue) ==
                                         std::bit_cast<std::uint64_t>(generalValue),
                     t.c_str());
        else
            QVERIFY2(!isPlainDecimal(t), t.c_str());
    }
}

void TestTextValue::textConversion_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("percent") << QByteArray("50%%") << QByteArray("50%");
    QTest::newRow("cr and lf") << QByteArray("a%cb%nc") << QByteArray("a\rb\nc");
    QTest::newRow("code 0 ends the text") << QByteArray("ab%0cd") << QByteArray("ab");
    QTest::newRow("other character kept") << QByteArray("a%xb") << QByteArray("axb");
    QTest::newRow("percent last") << QByteArray("ab%") << QByteArray("ab%");
    QTest::newRow("cut after decoding") << QByteArray(68, '%') << QByteArray(30, '%');
    QTest::newRow("leading blank kept") << QByteArray(" Herb") << QByteArray(" Herb");
    // Names go straight into the row up to 30 characters; one "%" within them takes the
    // decoding path, one past them does not matter.
    QTest::newRow("thirty characters") << QByteArray(30, 'n') << QByteArray(30, 'n');
    QTest::newRow("thirty-one characters") << QByteArray(31, 'n') << QByteArray(30, 'n');
    QTest::newRow("thirty-three characters") << QByteArray(33, 'n') << QByteArray(30, 'n');
    QTest::newRow("percent as the thirtieth character")
        << QByteArray(29, 'n') + "%%" << QByteArray(29, 'n') + "%";
    QTest::newRow("percent past the thirtieth character")
        << QByteArray(30, 'n') + "%n" << QByteArray(30, 'n');
}

void TestTextValue::textConversion() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, stored);
    TSystemDB db;
    db.tIngredients.open();
    const LoadResult r = loadBytes(db, db.tIngredients, text + ",Herb");
    QCOMPARE(r.failure, QString());
    db.tIngredients.first();
    QCOMPARE(QByteArray::fromStdString(db.tIngredients.fieldByName("HerbName").asString()), stored);
}

void TestTextValue::regionalSettings() {
    const GermanLocale german;
    QVERIFY2(german.inForce(), "the locale de_DE.UTF-8 is missing: install the locales package "
                               "and generate de_DE.UTF-8 (make deps does both)");
    const std::string numericInForce = std::setlocale(LC_NUMERIC, nullptr);

    // Both conversion paths: the plain decimal and the one with an exponent.
    const LoadResult r = loadIngredients(lineWithX("12.5") + lineWithX("1.25E1"));

    // The user's settings are in force again after the load.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(QLocale().toString(12.5, 'f', 1), QStringLiteral("12,5"));
    QCOMPARE(std::string(std::setlocale(LC_NUMERIC, nullptr)), numericInForce);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows,
             QStringList({"N|Herb|12.5|1|2|3|4|5|6|7|8|9", "N|Herb|12.5|1|2|3|4|5|6|7|8|9"}));
}

QTEST_GUILESS_MAIN(TestTextValue)
#include "tst_data_textvalue.moc"
