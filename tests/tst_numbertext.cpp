/*
 * Checks the text forms of numbers against tables of expected strings: a double with two decimals
 * and chosen separators, a signed 64-bit integer without grouping, and an unsigned one grouped by
 * commas. Qt Test pairs a test slot with the slot of the same name ending in _data, which fills
 * the rows; the test slot then runs once per row and fetches its values by column name. A QFETCH
 * must therefore match its addColumn in name and type.
 */
#include "cases/NumberTextCases.h"
#include "common/NumberText.h"

#include <QTest>

#include <cstdint>
#include <limits>

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void twoDecimals_data();
    void twoDecimals();
    void integer_data();
    void integer();
    void grouped_data();
    void grouped();
};

void TestNumberText::twoDecimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("decimalSep");
    QTest::addColumn<QString>("thousandSep");
    QTest::addColumn<QString>("expected");
    // The separators are decoded from UTF-8 here and encoded again in the test, so one of several
    // bytes reaches the formatter whole.
    for (const TwoDecimalCase &c : twoDecimalCases)
        QTest::newRow(c.name) << c.value << QString::fromUtf8(c.decimalSep)
                              << QString::fromUtf8(c.thousandSep) << QString::fromUtf8(c.shown);
}

void TestNumberText::twoDecimals() {
    QFETCH(double, value);
    QFETCH(QString, decimalSep);
    QFETCH(QString, thousandSep);
    QFETCH(QString, expected);
    const std::string text =
        formatTwoDecimals(value, decimalSep.toStdString(), thousandSep.toStdString());
    QCOMPARE(QString::fromStdString(text), expected);
}

void TestNumberText::integer_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("no separators") << qint64(1393000) << "1393000";
    QTest::newRow("negative") << qint64(-1400) << "-1400";
    // The lowest value has no positive counterpart in 64 bits, where the highest is
    // 9223372036854775807, so code that simply negated it would overflow.
    QTest::newRow("lowest") << qint64(std::numeric_limits<std::int64_t>::min())
                            << "-9223372036854775808";
}

void TestNumberText::integer() {
    QFETCH(qint64, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(formatInteger(value)), expected);
}

void TestNumberText::grouped_data() {
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << quint64(0) << "0";
    QTest::newRow("below a thousand") << quint64(999) << "999";
    QTest::newRow("a thousand") << quint64(1000) << "1,000";
    QTest::newRow("millions") << quint64(1234567) << "1,234,567";
    QTest::newRow("highest") << quint64(std::numeric_limits<std::uint64_t>::max())
                             << "18,446,744,073,709,551,615";
}

void TestNumberText::grouped() {
    QFETCH(quint64, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(groupedInteger(value)), expected);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
