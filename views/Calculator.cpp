#include "Calculator.h"

#include "common/Extended.h"
#include "common/Failure.h"
#include "common/Rounding.h"

#include <cfenv>
#include <cmath>

// This file is compiled with -frounding-math -fno-fast-math; every checked operation goes
// through volatile values in a function that is never inlined, so the compiler can neither fold
// nor move it past the test of the exception flags that follows it.

std::int32_t potencyFromDurations(std::int32_t duration6, std::int32_t duration13) {
    // 32-bit arithmetic wraps; within the edits' range it never has to
    return static_cast<std::int32_t>((std::int64_t{duration6} - duration13) * 14);
}

double distanceFromPotency(std::int32_t potency, std::int32_t duration6) {
    return (Extended(potency) / Extended(7) + Extended(1000) - Extended(duration6)).toDouble();
}

std::int32_t potencyFromDistance(std::int32_t duration6, std::int32_t distance6) {
    return static_cast<std::int32_t>((std::int64_t{duration6} + distance6 - 1000) * 7);
}

std::int64_t ingredientDistance(const THerbStruc &a, const THerbStruc &b) {
    return static_cast<std::int64_t>(roundHalfEven(GetDistance(a.X, a.Y, b.X, b.Y)));
}

namespace {

constexpr int CheckedFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Ends the computation with the fault the last operation raised, if any.
void throwOnFault() {
    const int raised = std::fetestexcept(CheckedFaults);
    if (raised == 0)
        return;
    std::feclearexcept(CheckedFaults);
    if (raised & FE_INVALID)
        throw Failure("Invalid floating point operation");
    if (raised & FE_DIVBYZERO)
        throw Failure("Floating point division by zero");
    throw Failure("Floating point overflow");
}

enum class Op { Sub, Mul, Div };

[[gnu::noinline]] double checked(double a, Op op, double b) {
    const volatile double x = a;
    const volatile double y = b;
    volatile double r = 0;
    switch (op) {
    case Op::Sub:
        r = x - y;
        break;
    case Op::Mul:
        r = x * y;
        break;
    case Op::Div:
        r = x / y;
        break;
    }
    throwOnFault();
    return r;
}

Extended sq(double v) {
    return Extended(v) * Extended(v);
}

double sub(double a, double b) {
    return checked(a, Op::Sub, b);
}
double mul(double a, double b) {
    return checked(a, Op::Mul, b);
}
double div(double a, double b) {
    return checked(a, Op::Div, b);
}

// (a² - b² + c² - d² + e² - f²) / 2, strictly left to right in extended precision, rounded once.
// Sums of squares of doubles stay far inside the extended range: only the rounding to a double
// can overflow.
double halfSumOfSquares(double a, double b, double c, double d, double e, double f) {
    const Extended s = sq(a) - sq(b) + sq(c) - sq(d) + sq(e) - sq(f);
    const double half = (s / Extended(2)).toDouble();
    if (std::isinf(half))
        throw Failure("Floating point overflow");
    return half;
}

// Keeps the caller's exception flags as they were, whatever happens in between.
class FlagsGuard {
public:
    FlagsGuard() {
        std::fegetexceptflag(&m_saved, FE_ALL_EXCEPT);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    ~FlagsGuard() { std::fesetexceptflag(&m_saved, FE_ALL_EXCEPT); }
    FlagsGuard(const FlagsGuard &) = delete;
    FlagsGuard &operator=(const FlagsGuard &) = delete;

private:
    std::fexcept_t m_saved{};
};

} // namespace

PlanePoint trilaterate(const TrilaterationInput &in) {
    const FlagsGuard guard;
    const double A = halfSumOfSquares(in.x3, in.x2, in.y3, in.y2, in.r2, in.r3);
    const double B = halfSumOfSquares(in.x1, in.x2, in.y1, in.y2, in.r2, in.r1);

    // A difference that recurs is the same value with the same flags; it is formed once, before
    // its first use.
    const double x23 = sub(in.x2, in.x3);
    const double N1 = mul(B, x23);
    const double x21 = sub(in.x2, in.x1);
    const double N2 = mul(A, x21);
    const double N = sub(N1, N2);
    const double y12 = sub(in.y1, in.y2);
    const double D1 = mul(y12, x23);
    const double y32 = sub(in.y3, in.y2);
    const double D2 = mul(y32, x21);
    const double D = sub(D1, D2);
    const double Y = div(N, D);

    const double P = mul(Y, y12);
    const double Q = sub(P, B);
    const double X = div(Q, x21);
    return {X, Y};
}

std::array<double, 3> circleMisfits(const TrilaterationInput &in, PlanePoint p) {
    // hypot: no overflow where the squares alone would leave the double range
    const auto misfit = [p](double x, double y, double r) {
        return std::hypot(p.X - x, p.Y - y) - std::abs(r);
    };
    return {misfit(in.x1, in.y1, in.r1), misfit(in.x2, in.y2, in.r2), misfit(in.x3, in.y3, in.r3)};
}
