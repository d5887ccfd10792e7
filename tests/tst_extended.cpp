// The extended type: its table of cases on every machine, and on x86 each operation and each
// rounding to a double against the x87 unit itself, bit for bit, over millions of random operands
// and over the sums of the calculators' examples.

#include "cases/CalculatorCases.h"
#include "cases/ExtendedCases.h"
#include "common/Extended.h"
#include "common/Failure.h"

#include <QTest>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <span>

namespace {

// Where long double is the x87 format, it is the reference.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
constexpr bool haveX87 = true;
#else
constexpr bool haveX87 = false;
#endif

Extended fromParts(const ExtendedParts &p) {
    return Extended::fromParts(p.negative, p.mantissa, p.exponent);
}

QString text(Extended e) {
    return QStringLiteral("%1%2p%3")
        .arg(e.negative() ? '-' : '+')
        .arg(e.mantissa(), 16, 16, QLatin1Char('0'))
        .arg(e.exponent());
}

QString text(double d) {
    return QString::number(std::bit_cast<quint64>(d), 16) +
           QStringLiteral(" (%1)").arg(d, 0, 'g', 17);
}

// a op b, in Extended or in the x87's own long double.
template <typename T> T apply(T a, char op, T b) {
    switch (op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    default:
        return a / b;
    }
}

long double toX87(Extended e) {
    const long double magnitude = std::ldexp(static_cast<long double>(e.mantissa()), e.exponent());
    return e.negative() ? -magnitude : magnitude;
}

Extended fromX87(long double x) {
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent);
    return Extended::fromParts(std::signbit(x),
                               static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64);
}

// The x87 unit's result of one operation, as an Extended.
Extended x87(Extended a, char op, Extended b) {
    return fromX87(apply(toX87(a), op, toX87(b)));
}

// a op b (and the rounding of both operands and of the result) as the x87 unit gives them;
// false after reporting the first difference.
bool agrees(Extended a, char op, Extended b) {
    const Extended got = apply(a, op, b);
    const Extended want = x87(a, op, b);
    const auto same = [](Extended x, Extended y) {
        return x.negative() == y.negative() && x.mantissa() == y.mantissa() &&
               x.exponent() == y.exponent();
    };
    if (!same(got, want)) {
        QTest::qFail(qPrintable(QStringLiteral("%1 %2 %3: %4, x87 %5")
                                    .arg(text(a))
                                    .arg(op)
                                    .arg(text(b), text(got), text(want))),
                     __FILE__, __LINE__);
        return false;
    }
    for (const Extended e : {a, b, got}) {
        const double rounded = e.toDouble();
        const auto x87Rounded = static_cast<double>(toX87(e));
        if (std::bit_cast<quint64>(rounded) != std::bit_cast<quint64>(x87Rounded)) {
            QTest::qFail(qPrintable(QStringLiteral("%1 to double: %2, x87 %3")
                                        .arg(text(e), text(rounded), text(x87Rounded))),
                         __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

enum class Operands {
    Doubles,
    NearExponents,
    FarExponents,
    NearTies,
    TiesPastTheWindow,
    DoubleEdges
};

// A random operand pair of the given kind. Exponents stay where no x87 result leaves the normal
// range, so that both sides round the same values.
std::pair<Extended, Extended> operands(Operands kind, std::mt19937_64 &random) {
    const auto exponent = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto finiteDouble = [&random] {
        for (;;) {
            const double d = std::bit_cast<double>(random());
            if (std::isfinite(d))
                return Extended(d);
        }
    };
    const auto mantissa = [&random] { return random() | std::uint64_t{1} << 63; };
    // Runs of equal low bits, where roundings meet their ties.
    const auto tieMantissa = [&random, &mantissa] {
        const int run = static_cast<int>(random() % 64);
        const std::uint64_t low = (std::uint64_t{1} << run) - 1;
        const std::uint64_t m = mantissa();
        return random() % 2 ? m | low : (m & ~low) | (std::uint64_t{random() % 2} << run);
    };
    const bool signA = random() % 2, signB = random() % 2;
    switch (kind) {
    case Operands::Doubles:
        return {finiteDouble(), finiteDouble()};
    case Operands::NearExponents: {
        const int e = exponent(-2000, 2000);
        return {Extended::fromParts(signA, mantissa(), e),
                Extended::fromParts(signB, mantissa(), e + exponent(-140, 140))};
    }
    case Operands::FarExponents:
        return {Extended::fromParts(signA, mantissa(), exponent(-8000, 8000)),
                Extended::fromParts(signB, mantissa(), exponent(-8000, 8000))};
    case Operands::NearTies: {
        const int e = exponent(-2000, 2000);
        return {Extended::fromParts(signA, tieMantissa(), e),
                Extended::fromParts(signB, tieMantissa(), e + exponent(-70, 70))};
    }
    case Operands::TiesPastTheWindow: {
        // The smaller operand's bits reach below the 128 a sum is formed in.
        const int e = exponent(-2000, 2000);
        return {Extended::fromParts(signA, tieMantissa(), e),
                Extended::fromParts(signB, tieMantissa(), e - exponent(64, 72))};
    }
    case Operands::DoubleEdges:
        // Operands around the largest double and among the subnormal ones, whose own roundings
        // meet both ends of the double range; their quotients overflow it.
        return {Extended::fromParts(signA, tieMantissa(), exponent(900, 960)),
                Extended::fromParts(signB, tieMantissa(), exponent(-1150, -1000))};
    }
    return {};
}

double readInput(const char *text) {
    return *text ? std::strtod(text, nullptr) : 0.0;
}

} // namespace

Q_DECLARE_METATYPE(Operands)

class TestExtended : public QObject {
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void toDouble_data();
    void toDouble();
    void fromDoubleAndInteger();
    void divisionFaults();
    void againstX87_data();
    void againstX87();
    void calculatorSumsAgainstX87();
};

void TestExtended::operations_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < std::size(extendedOperations); ++i)
        QTest::newRow(extendedOperations[i].name) << static_cast<int>(i);
}

void TestExtended::operations() {
    QFETCH(int, index);
    const ExtendedOperation &c = extendedOperations[index];
    const Extended a = fromParts(c.a), b = fromParts(c.b);
    QCOMPARE(text(apply(a, c.op, b)), text(fromParts(c.result)));
    if (haveX87)
        QCOMPARE(text(x87(a, c.op, b)), text(fromParts(c.result)));
}

void TestExtended::toDouble_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < std::size(extendedToDoubles); ++i)
        QTest::newRow(extendedToDoubles[i].name) << static_cast<int>(i);
}

void TestExtended::toDouble() {
    QFETCH(int, index);
    const ExtendedToDouble &c = extendedToDoubles[index];
    const Extended e = fromParts(c.value);
    QCOMPARE(text(e.toDouble()), text(c.result));
    if (haveX87)
        QCOMPARE(text(static_cast<double>(toX87(e))), text(c.result));
}

// Every double and every 32-bit integer is exact, and a double comes back unchanged.
void TestExtended::fromDoubleAndInteger() {
    std::mt19937_64 random(20);
    for (int i = 0; i < 200'000; ++i) {
        const double d = std::bit_cast<double>(random());
        if (!std::isfinite(d))
            continue;
        const Extended e(d);
        QCOMPARE(std::bit_cast<quint64>(e.toDouble()), std::bit_cast<quint64>(d));
        const auto n = static_cast<std::int32_t>(random());
        QCOMPARE(Extended(n).toDouble(), static_cast<double>(n));
        if (haveX87 && (toX87(e) != static_cast<long double>(d) || e.negative() != std::signbit(d)))
            QFAIL(qPrintable(text(d)));
    }
    QCOMPARE(text(Extended(std::numeric_limits<std::int32_t>::min())),
             QStringLiteral("-8000000000000000p-32"));
    QCOMPARE(text(Extended(0)), QStringLiteral("+0000000000000000p0"));
}

void TestExtended::divisionFaults() {
    const auto message = [](Extended a, Extended b) {
        try {
            (void)(a / b);
        } catch (const Failure &e) {
            return QString::fromStdString(e.what());
        }
        return QString();
    };
    QCOMPARE(message(Extended(1), Extended(0)), "Floating point division by zero");
    QCOMPARE(message(Extended(-0.0), Extended(0)), "Invalid floating point operation");
    QVERIFY_THROWS_EXCEPTION(Failure, Extended(std::numeric_limits<double>::infinity()));
    QVERIFY_THROWS_EXCEPTION(Failure, Extended(std::numeric_limits<double>::quiet_NaN()));
}

void TestExtended::againstX87_data() {
    QTest::addColumn<Operands>("kind");
    QTest::newRow("random doubles") << Operands::Doubles;
    QTest::newRow("near exponents") << Operands::NearExponents;
    QTest::newRow("far exponents") << Operands::FarExponents;
    QTest::newRow("near ties") << Operands::NearTies;
    QTest::newRow("ties past the sum's bits") << Operands::TiesPastTheWindow;
    QTest::newRow("around the double range's ends") << Operands::DoubleEdges;
}

// 250,000 pairs of each kind, each through the four operations and the rounding to a double.
void TestExtended::againstX87() {
    if (!haveX87)
        QSKIP("long double is not the x87 format here");
    QFETCH(Operands, kind);
    std::mt19937_64 random(static_cast<std::uint64_t>(kind) + 1);
    for (int i = 0; i < 250'000; ++i) {
        const auto [a, b] = operands(kind, random);
        for (const char op : {'+', '-', '*', '/'})
            if (!agrees(a, op, b))
                return;
    }
}

// The sums of squares of the position tool's cases, term by term as the tool forms them, the
// potency tool's quotients and sums, and the squared distances of the distance examples.
void TestExtended::calculatorSumsAgainstX87() {
    if (!haveX87)
        QSKIP("long double is not the x87 format here");
    const auto sumAgrees = [](const PositionCase &c, int first) {
        // (x² - x2² + y² - y2² + r2² - r²) / 2 of the point `first` against point 2
        const int order[6] = {3 * first, 3, 3 * first + 1, 4, 5, 3 * first + 2};
        Extended sum =
            Extended(readInput(c.inputs[order[0]])) * Extended(readInput(c.inputs[order[0]]));
        for (int k = 1; k < 6; ++k) {
            const Extended v(readInput(c.inputs[order[k]]));
            if (!agrees(v, '*', v))
                return false;
            const char op = k % 2 ? '-' : '+';
            if (!agrees(sum, op, v * v))
                return false;
            sum = apply(sum, op, v * v);
        }
        return agrees(sum, '/', Extended(2));
    };
    for (const std::span<const PositionCase> cases :
         {std::span<const PositionCase>(positionCases),
          std::span<const PositionCase>(positionFaultCases)})
        for (const PositionCase &c : cases)
            QVERIFY2(sumAgrees(c, 2) && sumAgrees(c, 0), c.name);
    for (const PotencyCase &c : potencyCases) {
        const Extended d6(static_cast<std::int32_t>(std::atoi(c.duration6)));
        const Extended potency(static_cast<std::int32_t>(std::atoi(c.potency + 10)));
        const Extended seventh = potency / Extended(7);
        QVERIFY2(agrees(potency, '/', Extended(7)) && agrees(seventh, '+', Extended(1000)) &&
                     agrees(seventh + Extended(1000), '-', d6),
                 c.name);
    }
    // (x1, y1, x2, y2): the ingredient distances' and GetDistance's examples, and a far pair
    const double distances[][4] = {{0, 0, 3, 4}, {0, 0, 2, 3},       {0, 0, 1, 1},
                                   {7, 7, 7, 7}, {0, 0, -1200, 900}, {1e300, -3, -1e300, 2.5}};
    for (const auto &d : distances) {
        const Extended dx = Extended(d[0]) - Extended(d[2]), dy = Extended(d[1]) - Extended(d[3]);
        QVERIFY(agrees(Extended(d[0]), '-', Extended(d[2])) && agrees(dx, '*', dx) &&
                agrees(dx * dx, '+', dy * dy));
    }
}

QTEST_GUILESS_MAIN(TestExtended)
#include "tst_extended.moc"
