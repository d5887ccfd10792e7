#pragma once

// Binary floating point with a 64-bit mantissa, each result rounded to nearest with ties to even:
// the arithmetic of the x87 extended format, written in integers so that the calculators' sums
// give the same bits on every machine, whatever its own long double is. Values are finite: they
// come from doubles and 32-bit integers, and the sums, products and quotients taken of them stay
// far inside the x87 exponent range, which this type does not bound.

#include <cstdint>

class Extended {
public:
    constexpr Extended() = default;
    explicit Extended(double v);
    explicit Extended(std::int32_t v);

    // mantissa x 2^exponent, exactly.
    static Extended fromParts(bool negative, std::uint64_t mantissa, int exponent);

    // A division by zero throws Failure with "Floating point division by zero", or with
    // "Invalid floating point operation" when the dividend is zero as well.
    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);

    // Rounded once to the nearest double, ties to even; beyond the double range it is infinite.
    double toDouble() const;

    // The value is mantissa() x 2^exponent(), the mantissa's top bit set unless it is zero.
    bool negative() const { return m_negative; }
    std::uint64_t mantissa() const { return m_mantissa; }
    int exponent() const { return m_exponent; }

private:
    // (high x 2^64 + low) x 2^exponent, rounded to 64 bits.
    static Extended rounded(bool negative, std::uint64_t high, std::uint64_t low, int exponent);
    static Extended sum(Extended a, Extended b, bool subtract);

    bool m_negative = false;
    std::uint64_t m_mantissa = 0;
    int m_exponent = 0;
};
