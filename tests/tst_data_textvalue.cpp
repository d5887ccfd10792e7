// The number grammars and the text conversions of field values, through the real reader.

#include "CsvFixture.h"
#include "cases/ReaderCases.h"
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

// The same twelve columns as lineWithX, with the text in the sixth, HerbStr. The values 1, 1 and 2
// in front of it are the ones a failed load is expected to keep.
QByteArray lineWithStr(const QByteArray &s) {
    return "N,Herb,1,1,2," + s + ",4,5,6,7,8,9\n";
}

// German regional settings, whose decimal separator is ",", in force for the fixture's lifetime:
// as Qt's default locale and as the C library's numeric locale.
class GermanLocale {
public:
    // The C locale's name is copied into a string because a later setlocale call may overwrite the
    // buffer the query returns. m_qt needs no initializer: members are constructed before the body
    // runs, so it still picks up the previous default.
    GermanLocale()
        : m_numeric(std::setlocale(LC_NUMERIC, nullptr)) {
        QLocale::setDefault(QLocale(QLocale::German));
        // setlocale returns null and changes nothing when the system lacks this locale. Qt carries
        // its own locale data, so its half takes effect either way, and inForce() reports on the C
        // half.
        m_inForce = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    // This also runs when a failed check returns early from a test, so German settings do not leak
    // into whatever runs next.
    ~GermanLocale() {
        QLocale::setDefault(m_qt);
        std::setlocale(LC_NUMERIC, m_numeric.c_str());
    }
    GermanLocale(const GermanLocale &) = delete;
    GermanLocale &operator=(const GermanLocale &) = delete;

    bool inForce() const { return m_inForce; }

private:
    // A default-constructed QLocale is a copy of the default in force at that moment, which makes
    // this the value to restore.
    QLocale m_qt;
    std::string m_numeric;
    bool m_inForce = false;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row.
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
    for (const FloatTextCase &c : floatTextCases)
        QTest::newRow(c.name) << QByteArray(c.text) << c.value << c.valid;
}

void TestTextValue::floatConversion() {
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QFETCH(bool, valid);
    TSystemDB db;
    db.tIngredients.open();
    const LoadResult r = loadBytes(db, db.tIngredients, lineWithX(text));
    // A refused text must be quoted in the message, and the row keeps the two fields before HerbX
    // while HerbX and all later ones show as "~". fromLatin1 maps each byte to one character, so
    // bytes above 127 can be compared as well.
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
    // QCOMPARE allows doubles a small tolerance and takes -0.0 as equal to 0.0, so the sign needs
    // a check of its own.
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
        // A text needs at least one digit. After the point, a size below 3 means ".", "-." or one
        // digit and the point, so a fraction digit is forced; "-5." has size 3 and may stay as it
        // is.
        for (int k = pick(text.size() < 3 ? 1 : 0, 12); k > 0; --k)
            text += static_cast<char>('0' + pick(0, 9));
        if (pick(0, 2) == 0) {
            // appended in two steps: g++ 12 warns falsely on "e" + std::string in release builds
            text += 'e';
            text += std::to_string(pick(-30, 30));
        }
        // One line per text, in the order of texts, is what lets index n below stand for both the
        // text and its record. The line must be built before the text is moved away.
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
        // from_chars ignores the locale and accepts forms such as ".5", "5." and "-5.e3". The
        // generator writes no leading "+", which from_chars would refuse, leaving expected at 0.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const double actual = herbX.asFloat(n);
        // Exact equality, since QCOMPARE's tolerance would hide an error in the last bit. The sign
        // is compared separately for texts such as "-.0".
        QVERIFY2(actual == expected && std::signbit(actual) == std::signbit(expected),
                 text.c_str());
    }
}

void TestTextValue::integerConversion_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valid");
    // The type streamed into a row must be the column's declared type. The braces turn a narrowing
    // conversion to int into a compile error.
    for (const IntegerTextCase &c : integerTextCases)
        QTest::newRow(c.name) << QByteArray(c.text) << int{c.value} << c.valid;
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
    // The string form is the number written anew, so it is compared with the value's own decimal
    // digits and not with the text that was loaded.
    QCOMPARE(db.tIngredients.fieldByName("HerbStr").asString(), std::to_string(value));
}

// The short conversions of plain numbers either decline a text or give what the general
// grammar gives, and they take every plain text they are meant for. Every text of up to three
// characters, and random longer ones, over characters at and around the grammar's edges; each
// text is followed by digits that are not part of it.
void TestTextValue::plainNumbersAgreeWithTheGrammar() {
    // "/" and ":" are the neighbours of "0" and "9" in ASCII, and \xB9 is negative where char is
    // signed. The zero byte is added separately because it would end the literal. With these 22
    // characters the lengths 1 to 3 give 22 + 484 + 10,648 = 11,154 texts.
    const std::string alphabet = std::string("0123456789-+. :/eE$x\xB9") + '\0';
    std::vector<std::string> texts;
    std::string text;
    // A lambda held in auto could not call itself by name, hence std::function. All levels share
    // one text: each adds a character, recurses and removes it, so text is empty again after each
    // length.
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
    // pick(n) includes n, so up to 18 characters follow the optional minus, each with a 1 in 13
    // chance of coming from the alphabet. The longer digit runs go beyond 32 bits.
    for (int n = 0; n < 200'000; ++n) {
        std::string t = pick(3) == 0 ? "-" : "";
        for (std::size_t k = pick(18); k > 0; --k)
            t += pick(12) == 0 ? alphabet[pick(alphabet.size() - 1)]
                               : static_cast<char>('0' + pick(9));
        if (!t.empty())
            texts.push_back(t);
    }
    // Ten digits can still overflow: "9999999999" counts as plain here, and the check below
    // excuses its refusal because generalOk is false.
    const auto isPlainInteger = [](const std::string &t) {
        const std::size_t digits = t.size() - (t[0] == '-');
        return digits >= 1 && digits <= 10 &&
               t.find_first_not_of("0123456789", t[0] == '-') == std::string::npos;
    };
    // For "-12.5", sign is 1 and point is 3, so whole is 2 and fraction is 1. Eight digits on each
    // side would make 16 and exceed the joint limit of 15. The last condition rules out a second
    // point; without a first one, its search starts at the end and finds nothing.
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
        // A conversion that ran past end would read "12" as 127 or more and so give a wrong value,
        // while the memory it touched would still belong to the string.
        const std::string padded = t + std::string(64, '7');
        const char *begin = padded.data();
        const char *end = begin + t.size();

        std::int32_t fast = 0;
        std::int64_t general = 0;
        // The general parser yields 64 bits, so the range is tested here. The order matters:
        // general is looked at once parsing has succeeded.
        const bool generalOk =
            parseIntegerText(t, general) && general >= INT32_MIN && general <= INT32_MAX;
        if (plain::int32(begin, end, fast))
            QVERIFY2(generalOk && fast == general, t.c_str());
        else
            QVERIFY2(!(isPlainInteger(t) && generalOk), t.c_str());

        double fastValue = 0;
        double generalValue = 0;
        const bool generalFloat = parseFloatText(t, generalValue);
        // Comparing bits tells -0.0 from 0.0 and allows no rounding difference. Unlike for
        // integers, a plain decimal has no overflow excuse, so declining one is a failure.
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
    // 68 signs decode to 34 and are then cut to 30. Cutting to 30 first would leave 15.
    QTest::newRow("cut after decoding") << QByteArray(68, '%') << QByteArray(30, '%');
    QTest::newRow("leading blank kept") << QByteArray(" Herb") << QByteArray(" Herb");
    // Names go straight into the row up to 30 characters; one "%" within them takes the
    // decoding path, one past them does not matter.
    QTest::newRow("thirty characters") << QByteArray(30, 'n') << QByteArray(30, 'n');
    QTest::newRow("thirty-one characters") << QByteArray(31, 'n') << QByteArray(30, 'n');
    QTest::newRow("thirty-three characters") << QByteArray(33, 'n') << QByteArray(30, 'n');
    // The 31 raw characters decode to exactly 30, so the sign still fits.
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
    // The text is the first column, HerbName, and the line has no newline, so the end of the data
    // closes the record.
    const LoadResult r = loadBytes(db, db.tIngredients, text + ",Herb");
    QCOMPARE(r.failure, QString());
    db.tIngredients.first();
    QCOMPARE(QByteArray::fromStdString(db.tIngredients.fieldByName("HerbName").asString()), stored);
}

void TestTextValue::regionalSettings() {
    // Declared first so that it outlives the load and the checks after it. A conversion that
    // followed the C locale would stop at the point and read "12.5" as 12.
    const GermanLocale german;
    QVERIFY2(german.inForce(), "the locale de_DE.UTF-8 is missing: install the locales package "
                               "and generate de_DE.UTF-8 (make deps does both)");
    // Taken after the German locale is set, since this is the state the load must leave behind.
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

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestTextValue)
#include "tst_data_textvalue.moc"
