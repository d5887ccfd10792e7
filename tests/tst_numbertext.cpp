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
};

void TestNumberText::twoDecimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("decimalSep");
    QTest::addColumn<QString>("thousandSep");
    QTest::addColumn<QString>("expected");

    const QString dot = QStringLiteral(".");
    const QString comma = QStringLiteral(",");
    QTest::newRow("half cent rounds up") << 0.005 << dot << comma << "0.01";
    QTest::newRow("negative below half cent") << -0.004 << dot << comma << "0.00";
    QTest::newRow("negative half cent") << -0.005 << dot << comma << "-0.01";
    QTest::newRow("exact half away from zero") << 0.125 << dot << comma << "0.13";
    QTest::newRow("stored just below half") << 1.005 << dot << comma << "1.00";
    // 0.105 is stored as 0.10499999999999999611: 17 digits would already show the half
    QTest::newRow("below half in 18 digits") << 0.105 << dot << comma << "0.10";
    // 1000.005 is stored as 1000.00499999999999545: its 18 digits end in a half, which rounds up
    QTest::newRow("half in 18 digits") << 1000.005 << dot << comma << "1,000.01";
    QTest::newRow("seven digits of six integer") << 123456.789 << dot << comma << "123,456.80";
    QTest::newRow("seven digits of seven integer") << 1234567.891 << dot << comma << "1,234,568.00";
    QTest::newRow("carry to new digit") << 999999.995 << dot << comma << "1,000,000.00";
    QTest::newRow("carry in hundreds") << 99.995 << dot << comma << "100.00";
    QTest::newRow("carry out of cents") << 0.095 << dot << comma << "0.10";
    QTest::newRow("zero") << 0.0 << dot << comma << "0.00";
    QTest::newRow("negative zero") << -0.0 << dot << comma << "0.00";
    QTest::newRow("tiny") << 1e-10 << dot << comma << "0.00";
    QTest::newRow("negative tiny") << -1e-10 << dot << comma << "0.00";
    QTest::newRow("smallest denormal")
        << std::numeric_limits<double>::denorm_min() << dot << comma << "0.00";
    QTest::newRow("tenth") << 0.1 << dot << comma << "0.10";
    QTest::newRow("negative thousands") << -1000.0 << dot << comma << "-1,000.00";
    QTest::newRow("six digit integer") << 101000.0 << dot << comma << "101,000.00";
    QTest::newRow("below ten million") << 9999999.4 << dot << comma << "9,999,999.00";
    QTest::newRow("rounds to ten million") << 9999999.5 << dot << comma << "1E07";
    QTest::newRow("ten million") << 10000000.0 << dot << comma << "1E07";
    QTest::newRow("scientific digits") << 12345678.0 << dot << comma << "1.234568E07";
    QTest::newRow("scientific negative") << -12345678.0 << dot << comma << "-1.234568E07";
    QTest::newRow("scientific single digit") << 20000000.0 << dot << comma << "2E07";
    QTest::newRow("scientific two digits") << 15000000.0 << dot << comma << "1.5E07";
    QTest::newRow("scientific dropped half") << 50000000.5 << dot << comma << "5E07";
    QTest::newRow("scientific German") << 12345678.0 << comma << dot << "1,234568E07";
    QTest::newRow("two digit exponent") << 1e10 << dot << comma << "1E10";
    QTest::newRow("three digit exponent") << 1e308 << dot << comma << "1E308";
    QTest::newRow("largest double")
        << std::numeric_limits<double>::max() << dot << comma << "1.797693E308";
    QTest::newRow("empty separators") << 1234567.891 << QString() << QString() << "123456800";
    QTest::newRow("German") << 123456.8 << comma << dot << "123.456,80";
    QTest::newRow("multibyte separator")
        << 1234.5 << comma << QStringLiteral("\u202f") << QStringLiteral("1\u202f234,50");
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
    QTest::newRow("lowest") << qint64(std::numeric_limits<std::int64_t>::min())
                            << "-9223372036854775808";
}

void TestNumberText::integer() {
    QFETCH(qint64, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(formatInteger(value)), expected);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
