#include "common/Extended.h"

#include "common/Failure.h"

#include <bit>
#include <cmath>
#include <utility>

// Every operation forms its exact result, or one that rounds alike, as a 128-bit mantissa and
// rounds that once. Bits shifted out below the 128 are jammed into the lowest bit: the rounding
// point lies at least 62 bits higher, where a value with its lowest bit set is never a tie, so
// the jammed value and the exact one round the same way.

namespace {

constexpr std::uint64_t topBit = std::uint64_t{1} << 63;

// The 128-bit product of two 64-bit numbers, from 32-bit halves.
void multiply(std::uint64_t a, std::uint64_t b, std::uint64_t &high, std::uint64_t &low) {
    constexpr std::uint64_t half = 0xFFFFFFFFu;
    const std::uint64_t a0 = a & half, a1 = a >> 32, b0 = b & half, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & half) + (p10 & half);
    low = middle << 32 | (p00 & half);
    high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

} // namespace

Extended::Extended(double v) {
    if (!std::isfinite(v))
        throw Failure("Invalid floating point operation");
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const auto biased = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    *this = biased == 0 ? fromParts(bits >> 63, fraction, -1074)
                        : fromParts(bits >> 63, fraction | std::uint64_t{1} << 52, biased - 1075);
}

Extended::Extended(std::int32_t v)
    : Extended(fromParts(v < 0, v < 0 ? 0 - static_cast<std::uint64_t>(v) : v, 0)) {}

Extended Extended::fromParts(bool negative, std::uint64_t mantissa, int exponent) {
    Extended e;
    e.m_negative = negative;
    if (mantissa == 0)
        return e;
    const int shift = std::countl_zero(mantissa);
    e.m_mantissa = mantissa << shift;
    e.m_exponent = exponent - shift;
    return e;
}

Extended Extended::rounded(bool negative, std::uint64_t high, std::uint64_t low, int exponent) {
    if (high == 0) {
        if (low == 0)
            return fromParts(negative, 0, 0);
        high = std::exchange(low, 0);
        exponent -= 64;
    }
    if (const int shift = std::countl_zero(high)) {
        high = high << shift | low >> (64 - shift);
        low <<= shift;
        exponent -= shift;
    }
    if (low > topBit || (low == topBit && (high & 1))) {
        if (++high == 0) {
            high = topBit;
            ++exponent;
        }
    }
    Extended e;
    e.m_negative = negative;
    e.m_mantissa = high;
    e.m_exponent = exponent + 64;
    return e;
}

Extended Extended::sum(Extended a, Extended b, bool subtract) {
    b.m_negative = b.m_negative != subtract;
    if (b.m_mantissa == 0)
        // x + 0 is x; of two zeros only -0 + -0 keeps the sign
        return a.m_mantissa != 0 ? a : fromParts(a.m_negative && b.m_negative, 0, 0);
    if (a.m_mantissa == 0)
        return b;
    if (b.m_exponent > a.m_exponent ||
        (b.m_exponent == a.m_exponent && b.m_mantissa > a.m_mantissa))
        std::swap(a, b);
    // b's mantissa in units of a's lowest bit times 2^-64.
    const auto shift = static_cast<unsigned>(a.m_exponent - b.m_exponent);
    const std::uint64_t m = b.m_mantissa;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    if (shift == 0)
        high = m;
    else if (shift < 64) {
        high = m >> shift;
        low = m << (64 - shift);
    } else if (shift == 64)
        low = m;
    else if (shift < 128)
        low = m >> (shift - 64) | ((m << (128 - shift)) != 0);
    else
        low = 1;
    int exponent = a.m_exponent - 64;
    if (a.m_negative == b.m_negative) {
        high += a.m_mantissa;
        if (high < a.m_mantissa) { // the carry out of 128 bits: one bit to the right
            low = low >> 1 | high << 63 | (low & 1);
            high = high >> 1 | topBit;
            ++exponent;
        }
        return rounded(a.m_negative, high, low, exponent);
    }
    const std::uint64_t borrow = low != 0;
    low = 0 - low;
    high = a.m_mantissa - high - borrow;
    // An exact cancellation gives +0.
    return rounded(a.m_negative && (high | low) != 0, high, low, exponent);
}

Extended operator+(Extended a, Extended b) {
    return Extended::sum(a, b, false);
}

Extended operator-(Extended a, Extended b) {
    return Extended::sum(a, b, true);
}

Extended operator*(Extended a, Extended b) {
    const bool negative = a.m_negative != b.m_negative;
    if (a.m_mantissa == 0 || b.m_mantissa == 0)
        return Extended::fromParts(negative, 0, 0);
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    multiply(a.m_mantissa, b.m_mantissa, high, low);
    return Extended::rounded(negative, high, low, a.m_exponent + b.m_exponent);
}

Extended operator/(Extended a, Extended b) {
    if (b.m_mantissa == 0)
        throw Failure(a.m_mantissa == 0 ? "Invalid floating point operation"
                                        : "Floating point division by zero");
    const bool negative = a.m_negative != b.m_negative;
    if (a.m_mantissa == 0)
        return Extended::fromParts(negative, 0, 0);
    // 128 quotient bits of a's mantissa over b's, the first of them the whole part, by long
    // division; the remainder, below twice the divisor, keeps its 65th bit in `carry`.
    const std::uint64_t divisor = b.m_mantissa;
    std::uint64_t remainder = a.m_mantissa;
    bool carry = false;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    for (int i = 0; i < 128; ++i) {
        const bool bit = carry || remainder >= divisor;
        if (bit)
            remainder -= divisor;
        high = high << 1 | low >> 63;
        low = low << 1 | bit;
        carry = remainder >> 63;
        remainder <<= 1;
    }
    low |= carry || remainder != 0;
    return Extended::rounded(negative, high, low, a.m_exponent - b.m_exponent - 127);
}

double Extended::toDouble() const {
    if (m_mantissa == 0)
        return m_negative ? -0.0 : 0.0;
    // The value lies in [2^top, 2^(top + 1)); below 2^-1022 the doubles keep fewer bits.
    const int top = m_exponent + 63;
    const int shift = 11 + (top < -1022 ? -1022 - top : 0);
    if (shift > 64) // below half the smallest double
        return m_negative ? -0.0 : 0.0;
    const std::uint64_t kept = shift == 64 ? 0 : m_mantissa >> shift;
    const std::uint64_t rest =
        shift == 64 ? m_mantissa : m_mantissa & ((topBit >> (63 - shift)) - 1);
    const std::uint64_t half = topBit >> (64 - shift);
    const std::uint64_t rounded = kept + (rest > half || (rest == half && (kept & 1)));
    // At most 2^53: exact as a double, and scaled exactly (or to infinity, past the range).
    const double magnitude = std::ldexp(static_cast<double>(rounded), m_exponent + shift);
    return m_negative ? -magnitude : magnitude;
}
