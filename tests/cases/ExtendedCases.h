/*
 * Pairs inputs with exact expected outputs in two constexpr tables, one for arithmetic on a 64-bit
 * mantissa and one for narrowing such a value to double. Operands, results and values to narrow
 * share one form of sign, mantissa and exponent, so the expected bits can be written down without
 * a wider native floating-point type.
 */
#pragma once

// Cases of the extended type with their results as the x87 format gives them, for the tests on
// every machine: the x86 test also checks them against the x87 unit itself.

#include <cstdint>
#include <limits>

struct ExtendedParts {
    bool negative;
    // The top bit is stored, not implied. Nonzero results have bit 63 set, but operands can be
    // unnormalised, such as plain 3.
    std::uint64_t mantissa;
    // Scales the lowest mantissa bit, not the leading one: -1400 / 7 is -200, and 200 is 0xC8, so
    // that result is 0xC800000000000000 with exponent -56.
    int exponent; // the value is mantissa x 2^exponent
};

// The exact result is rounded once to 64 bits, ties to the even mantissa: 0x8000000000000001 *
// 0xC000000000000000 is 0xC000000000000001 and a half, times 2^63, so it becomes
// 0xC000000000000002.
struct ExtendedOperation {
    const char *name;
    ExtendedParts a;
    char op; // '+', '-', '*' or '/'
    ExtendedParts b;
    // A far smaller operand can still decide the rounding: 2^63 less a quarter is a tie and stays
    // 2^63, but less a quarter and 2^-65 it drops to 2^63 - 0.5. Zeros have a sign too: -5 - -5
    // gives plus zero.
    ExtendedParts result;
};

struct ExtendedToDouble {
    const char *name;
    ExtendedParts value;
    double result;
};

// clang-format off
inline constexpr ExtendedOperation extendedOperations[] = {
    {"sum tie goes down to even", {false, 0x8000000000000000u, 0}, '+', {false, 0x0000000000000001u, -1}, {false, 0x8000000000000000u, 0}},
    {"sum tie goes up to even", {false, 0x8000000000000001u, 0}, '+', {false, 0x0000000000000001u, -1}, {false, 0x8000000000000002u, 0}},
    {"sum carries out of 64 bits", {false, 0xFFFFFFFFFFFFFFFFu, 0}, '+', {false, 0x0000000000000001u, 0}, {false, 0x8000000000000000u, 1}},
    {"far smaller addend", {false, 0x8000000000000000u, 0}, '+', {false, 0x0000000000000001u, -200}, {false, 0x8000000000000000u, 0}},
    {"far smaller subtrahend just past a tie", {false, 0x8000000000000000u, 0}, '-', {false, 0x8000000000000001u, -65}, {false, 0xFFFFFFFFFFFFFFFFu, -1}},
    {"difference borrows below the last bit", {false, 0x8000000000000000u, 0}, '-', {false, 0x0000000000000001u, -2}, {false, 0x8000000000000000u, 0}},
    {"difference of far apart values", {false, 0x8000000000000000u, 0}, '-', {false, 0x8000000000003039u, -100}, {false, 0x8000000000000000u, 0}},
    {"exact cancellation is plus zero", {true, 0x0000000000000005u, 0}, '-', {true, 0x0000000000000005u, 0}, {false, 0x0000000000000000u, 0}},
    {"minus zero plus minus zero", {true, 0x0000000000000000u, 0}, '+', {true, 0x0000000000000000u, 0}, {true, 0x0000000000000000u, 0}},
    {"minus zero minus plus zero", {true, 0x0000000000000000u, 0}, '-', {false, 0x0000000000000000u, 0}, {true, 0x0000000000000000u, 0}},
    {"square of 134217729 needs 55 bits", {false, 0x0000000008000001u, 0}, '*', {false, 0x0000000008000001u, 0}, {false, 0x8000002000000200u, -9}},
    {"product of full mantissas", {false, 0xFFFFFFFFFFFFFFFFu, 0}, '*', {false, 0xFFFFFFFFFFFFFFFDu, -70}, {false, 0xFFFFFFFFFFFFFFFCu, -6}},
    {"product with minus zero", {true, 0x0000000000000000u, 0}, '*', {false, 0x0000000000000003u, 0}, {true, 0x0000000000000000u, 0}},
    {"product tie goes up to even", {false, 0x8000000000000001u, 0}, '*', {false, 0xC000000000000000u, 0}, {false, 0xC000000000000002u, 63}},
    {"product tie goes down to even", {false, 0x8000000000000003u, 0}, '*', {false, 0xC000000000000000u, 0}, {false, 0xC000000000000004u, 63}},
    {"one seventh", {false, 0x0000000000000001u, 0}, '/', {false, 0x0000000000000007u, 0}, {false, 0x9249249249249249u, -66}},
    {"potency over seven", {true, 0x0000000000000578u, 0}, '/', {false, 0x0000000000000007u, 0}, {true, 0xC800000000000000u, -56}},
    {"two thirds", {false, 0x0000000000000002u, 0}, '/', {false, 0x0000000000000003u, 0}, {false, 0xAAAAAAAAAAAAAAABu, -64}},
    {"quotient of full mantissas", {false, 0xFFFFFFFFFFFFFFFFu, 5}, '/', {true, 0x8000000000000001u, 0}, {true, 0xFFFFFFFFFFFFFFFDu, -58}},
    {"half", {false, 0xABCDEF0123456789u, 9}, '/', {false, 0x0000000000000002u, 0}, {false, 0xABCDEF0123456789u, 8}},
};

// A normal double keeps 53 bits, so the low 11 decide: 0x400 is a tie, and 0xC00, one and a half
// units, goes up to two. With exponent 960, a mantissa ending in FC00 ties upwards to infinity,
// while FA00 is just a quarter unit past the largest double. 2^-1075, half the smallest subnormal,
// becomes zero and keeps its sign.
inline constexpr ExtendedToDouble extendedToDoubles[] = {
    {"double tie goes down to even", {false, 0x8000000000000400u, 0}, 0x1p+63},
    {"double tie goes up to even", {false, 0x8000000000000C00u, 0}, 0x1.0000000000002p+63},
    {"double just above the tie", {false, 0x8000000000000401u, 0}, 0x1.0000000000001p+63},
    {"largest double", {false, 0xFFFFFFFFFFFFF800u, 960}, 0x1.fffffffffffffp+1023},
    {"rounds up to infinity", {false, 0xFFFFFFFFFFFFFC00u, 960}, std::numeric_limits<double>::infinity()},
    {"rounds down to the largest double", {false, 0xFFFFFFFFFFFFFA00u, 960}, 0x1.fffffffffffffp+1023},
    {"subnormal tie goes to even", {false, 0x8000010000000000u, -1114}, 0x0.0000000800001p-1022},
    {"half the smallest subnormal is zero", {true, 0x8000000000000000u, -1138}, -0x0p+0},
    {"above half the smallest subnormal", {false, 0x8000000000000001u, -1138}, 0x0.0000000000001p-1022},
    {"far below the doubles", {false, 0x8000000000000000u, -5000}, 0x0p+0},
    {"rounds up to the smallest normal", {false, 0xFFFFFFFFFFFFFFFFu, -1086}, 0x1p-1022},
    {"minus zero", {true, 0x0000000000000000u, 0}, -0x0p+0},
};
// clang-format on
