/*
 * Checks the least-squares point that fitSurvey finds from three or more distances against answers
 * reached in other ways: points known in advance, the closed formula of trilaterate, and a grid
 * search. The helpers build reference rows with exact distances from a chosen truth, and the tests
 * then disturb some of them to provoke outliers, circles without a common region and
 * near-collinear layouts. Tolerances are mostly shares of the data's own size, so one check serves
 * coordinates from 1e-6 to 1e9. The last tests cover what is rejected before fitting: faulty rows
 * reported by referenceFaults, and input for which fitSurvey must throw Failure.
 */
#include "common/Failure.h"
#include "views/Calculator.h"
#include "views/SurveyFit.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using References = std::vector<SurveyReference>;
// QTest passes table columns through Qt's metatype system, so both types must be known to it
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(References)
Q_DECLARE_METATYPE(PlanePoint)

namespace {

// Marks "no value given" in the tables; NaN never equals itself, so it has to be tested with
// std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// References at the given points, each at its exact distance from truth.
References exactly(const std::vector<PlanePoint> &points, PlanePoint truth) {
    // With these distances the sum of squares is zero at truth, up to rounding, so truth itself
    // can serve as the expected minimum.
    References refs;
    for (const PlanePoint &p : points)
        refs.push_back({p.X, p.Y, std::hypot(truth.X - p.X, truth.Y - p.Y)});
    return refs;
}

// n points spread over a ring of the given radius about centre, a little off the circle each.
std::vector<PlanePoint> ring(int n, PlanePoint centre, double radius) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.399963 * i; // the golden angle keeps them apart
        // (i * 7) % 11 runs through 0 to 10, so k stays between 0.6 and 1.0 of the radius: i = 1
        // gives 0.88, i = 2 gives 0.72. Nothing is random, so row numbers named in the tests keep
        // their points.
        const double k = radius * (0.6 + 0.4 * ((i * 7) % 11) / 10.0);
        points.push_back({centre.X + k * std::cos(angle), centre.Y + k * std::sin(angle)});
    }
    return points;
}

// The scale that relative tolerances are multiplied by: the largest coordinate or distance. For
// the first known case that is 8, so an accuracy of 1e-12 allows 8e-12.
double sizeOf(const References &refs, PlanePoint p) {
    double size = std::max(std::abs(p.X), std::abs(p.Y));
    for (const SurveyReference &ref : refs)
        size = std::max({size, std::abs(ref.x), std::abs(ref.y), ref.r});
    return size;
}

double distance(PlanePoint a, PlanePoint b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// The order decides when several findings hold: an outlier hides a missing common region, which
// hides the line warning. A near line without a mirror point counts as no warning.
QString warningOf(const SurveyFit &fit) {
    if (fit.outlier)
        return QStringLiteral("outlier %1").arg(fit.outlier->row);
    if (fit.noCommonRegion)
        return QStringLiteral("no common region");
    if (fit.nearLine && fit.mirror)
        return QStringLiteral("line");
    return QStringLiteral("none");
}

// The least sum of squares on a fine grid over the references' reach, refined around its best
// point: independent of the fit's own method.
PlanePoint bruteForce(const References &refs) {
    double reach = 0, cx = 0, cy = 0;
    for (const SurveyReference &ref : refs) {
        cx += ref.x / double(refs.size());
        cy += ref.y / double(refs.size());
    }
    // Farther than reach from the centroid, every misfit is positive and a step back towards the
    // centroid lowers each one, so the minimum lies inside the first square.
    for (const SurveyReference &ref : refs)
        reach = std::max(reach, std::hypot(ref.x - cx, ref.y - cy) + ref.r);
    const auto cost = [&refs](double x, double y) {
        double sum = 0;
        for (const SurveyReference &ref : refs) {
            const double f = std::hypot(x - ref.x, y - ref.y) - ref.r;
            sum += f * f;
        }
        return sum;
    };
    constexpr int steps = 150;
    PlanePoint best{cx, cy};
    double half = reach;
    // Grid spacing is half / 75 and the next square reaches 0.1 * half, or 7.5 spacings, to each
    // side of the best point. By the tenth round half is 1e-9 of reach.
    for (int round = 0; round < 10; ++round) {
        // A copy, because best moves during the scan while the grid must stay where it is.
        const PlanePoint centre = best;
        double bestCost = cost(best.X, best.Y);
        for (int i = 0; i <= steps; ++i)
            for (int j = 0; j <= steps; ++j) {
                const double x = centre.X - half + 2 * half * i / steps;
                const double y = centre.Y - half + 2 * half * j / steps;
                const double c = cost(x, y);
                if (c < bestCost) {
                    bestCost = c;
                    best = {x, y};
                }
            }
        half *= 0.1;
    }
    return best;
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// _data; that naming is the only link between the pairs.
class TestSurveyFit : public QObject {
    Q_OBJECT
private slots:
    void knownCases_data();
    void knownCases();
    void agreesWithPositionTool_data();
    void agreesWithPositionTool();
    void againstBruteForce();
    void referenceFaults_data();
    void referenceFaults();
    void refusesBadInput_data();
    void refusesBadInput();
};

void TestSurveyFit::knownCases_data() {
    QTest::addColumn<References>("refs");
    QTest::addColumn<PlanePoint>("expected"); // NaN: the brute-force minimum
    QTest::addColumn<PlanePoint>("mirror");   // NaN: none; near a line, roughly
    QTest::addColumn<double>("accuracy");     // of the point, a share of the coordinates' size
    QTest::addColumn<QString>("warning");

    const PlanePoint none{NaN, NaN};
    const PlanePoint truth{12, 7};
    const std::vector<PlanePoint> onLine = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};

    References noisy = exactly(ring(20, {0, 0}, 500), {40, -30});
    // The shift cycles through 0, 0.5 and 1 in size, with the sign set by the parity of i: row 1
    // gets +0.5, row 2 gets -1.
    for (std::size_t i = 0; i < noisy.size(); ++i)
        noisy[i].r += (i % 2 ? 0.5 : -0.5) * double(i % 3); // at most 1 in some 500
    References outlier = exactly(ring(10, {0, 0}, 300), {25, 60});
    outlier[3].r += 80;
    // Without row 3 the others meet at (5, -5), without row 4 at (5, 5): neither is the one.
    const References eitherOf = {{0, 0, std::sqrt(50.0)},
                                 {10, 0, std::sqrt(50.0)},
                                 {0, 10, std::sqrt(50.0)},
                                 {1, -12, std::sqrt(65.0)}};
    // The bend of 0.05 over a length of 30 still counts as a line, but the reflected point is no
    // longer an exact solution, hence the looser check on the mirror.
    References nearLine = exactly({{0, 0}, {10, 0.05}, {20, -0.05}, {30, 0}}, truth);
    References apart = {{0, 0, 1}, {100, 0, 1}, {0, 100, 1}};
    // With two bad rows, leaving out any single one still leaves a gross error, so no row may be
    // named as the outlier.
    References twoOff = exactly(ring(10, {0, 0}, 300), {25, 60});
    twoOff[2].r += 80;
    twoOff[6].r -= 60;

    // clang-format off
    QTest::newRow("three exact") << exactly({{0, 0}, {6, 0}, {0, 8}}, {3, 4}) << PlanePoint{3, 4} << none << 1e-12 << "none";
    QTest::newRow("ten exact") << exactly(ring(10, {5, 5}, 100), {-20, 33}) << PlanePoint{-20, 33} << none << 1e-12 << "none";
    QTest::newRow("fifty exact") << exactly(ring(50, {0, 0}, 1000), {120, -45}) << PlanePoint{120, -45} << none << 1e-12 << "none";
    QTest::newRow("answer outside the references") << exactly(ring(5, {0, 0}, 10), {300, 200}) << PlanePoint{300, 200} << none << 1e-10 << "none";
    // The distance to the second reference is 0 here, where the direction from reference to point,
    // and with it the derivative of the distance, is undefined.
    QTest::newRow("answer on a reference") << exactly({{0, 0}, {6, 0}, {0, 8}, {6, 8}}, {6, 0}) << PlanePoint{6, 0} << none << 1e-12 << "none";
    QTest::newRow("noise") << noisy << PlanePoint{40, -30} << none << 2e-3 << "none";
    QTest::newRow("one outlier among ten") << outlier << PlanePoint{NaN, NaN} << none << 1e-6 << "outlier 3";
    QTest::newRow("two outliers among ten") << twoOff << PlanePoint{NaN, NaN} << none << 1e-6 << "no common region";
    QTest::newRow("two rows each explain the misfit") << eitherOf << PlanePoint{NaN, NaN} << none << 1e-6 << "no common region";
    QTest::newRow("collinear") << exactly(onLine, truth) << truth << PlanePoint{12, -7} << 1e-9 << "line";
    // The point is its own mirror, so no warning is due. A step e off the line changes a distance
    // d by only about e²/(2d), 5e-12 for e = 1e-5 and d = 10, so y is far less certain than x.
    QTest::newRow("collinear, answer on the line") << exactly(onLine, {12, 0}) << PlanePoint{12, 0} << none << 1e-6 << "none";
    QTest::newRow("near collinear") << nearLine << truth << PlanePoint{12, -7} << 1e-9 << "line";
    QTest::newRow("circles apart") << apart << PlanePoint{NaN, NaN} << none << 1e-6 << "no common region";
    QTest::newRow("one circle inside another") << References{{0, 0, 100}, {1, 0, 1}, {0, 1, 1}} << PlanePoint{NaN, NaN} << none << 1e-6 << "no common region";
    // At a size of 1e9 this share is about 1e-6 in absolute terms, a few steps between
    // neighbouring doubles.
    QTest::newRow("huge coordinates") << exactly(ring(8, {1e9, -1e9}, 1e5), {1e9 + 321.5, -1e9 + 17.25}) << PlanePoint{1e9 + 321.5, -1e9 + 17.25} << none << 1e-15 << "none";
    QTest::newRow("huge spread") << exactly(ring(6, {0, 0}, 1e9), {2.5e8, 1e8}) << PlanePoint{2.5e8, 1e8} << none << 1e-12 << "none";
    QTest::newRow("tiny scale") << exactly(ring(6, {1e-6, 2e-6}, 1e-7), {1.02e-6, 1.97e-6}) << PlanePoint{1.02e-6, 1.97e-6} << none << 1e-10 << "none";
    // clang-format on
}

void TestSurveyFit::knownCases() {
    QFETCH(References, refs);
    QFETCH(PlanePoint, expected);
    QFETCH(PlanePoint, mirror);
    QFETCH(double, accuracy);
    QFETCH(QString, warning);

    const SurveyFit fit = fitSurvey(refs);
    if (std::isnan(expected.X))
        expected = bruteForce(refs);
    // Has to follow the replacement above: a NaN in expected would make size NaN and fail the
    // comparisons below.
    const double size = sizeOf(refs, expected);
    if (!std::isnan(mirror.X) && distance(fit.point, mirror) < distance(fit.point, expected))
        std::swap(expected, mirror); // both fit as well: either may be the answer
    QVERIFY2(
        distance(fit.point, expected) <= accuracy * size,
        qPrintable(
            QStringLiteral("%1, %2").arg(fit.point.X, 0, 'g', 17).arg(fit.point.Y, 0, 'g', 17)));
    QCOMPARE(warningOf(fit), warning);
    // A mirror point may be present without nearLine; only both together would announce a second
    // answer.
    if (std::isnan(mirror.X))
        QVERIFY(!fit.mirror || !fit.nearLine);
    else
        QVERIFY(fit.mirror && distance(*fit.mirror, mirror) <= 5e-3 * size);

    QCOMPARE(fit.misfits.size(), refs.size());
    double sum = 0;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        // Measured from expected, not from fit.point. Moving a point by some amount changes its
        // distance to a reference by no more than that, so the point's accuracy also bounds the
        // misfits.
        const double misfit = distance(expected, {refs[i].x, refs[i].y}) - refs[i].r;
        QVERIFY(std::abs(fit.misfits[i] - misfit) <= std::max(accuracy, 1e-12) * size);
        sum += fit.misfits[i] * fit.misfits[i];
    }
    QVERIFY(std::abs(fit.rms - std::sqrt(sum / double(refs.size()))) <= 1e-12 * size);
    if (fit.outlier) {
        // the one outlier case: the other nine meet at (25, 60)
        QVERIFY(fit.outlier->rmsWithout <= 1e-9 * size);
        QVERIFY(distance(fit.outlier->pointWithout, {25, 60}) <= 1e-9 * size);
        QVERIFY(fit.rms > 10 * fit.outlier->rmsWithout);
    }
}

// Rows must suit trilaterate, which divides by x2 - x1 and by a determinant that is 0 for points
// on one line. For the thin triangle that determinant is 100 - 400 = -300.
void TestSurveyFit::agreesWithPositionTool_data() {
    QTest::addColumn<References>("refs");
    // clang-format off
    QTest::newRow("small") << exactly({{0, 0}, {6, 0}, {0, 8}}, {3, 4});
    QTest::newRow("wide") << exactly({{0, 0}, {1200, -600}, {-300, 900}}, {1200, 900});
    QTest::newRow("answer far outside") << exactly({{0, 0}, {1, 0}, {0, 1}}, {5e3, -7e3});
    QTest::newRow("large coordinates") << exactly({{1e9, 1e9}, {1e9 + 5e4, 1e9 - 2e4}, {1e9 - 3e4, 1e9 + 1e4}}, {1e9 + 1e3, 1e9 + 2e3});
    QTest::newRow("thin triangle") << exactly({{0, 0}, {100, 1}, {200, 5}}, {50, 80});
    // clang-format on
}

void TestSurveyFit::agreesWithPositionTool() {
    QFETCH(References, refs);
    TrilaterationInput in{refs[0].x, refs[0].y, refs[0].r, refs[1].x, refs[1].y,
                          refs[1].r, refs[2].x, refs[2].y, refs[2].r};
    // Both methods agree because the distances are exact and the circles share one point; with a
    // misfit they could settle on different points.
    const PlanePoint tool = trilaterate(in);
    const SurveyFit fit = fitSurvey(refs);
    const double size = sizeOf(refs, tool);
    QVERIFY(std::abs(fit.point.X - tool.X) <= 1e-9 * size);
    QVERIFY(std::abs(fit.point.Y - tool.Y) <= 1e-9 * size);
}

void TestSurveyFit::againstBruteForce() {
    // The fixed seed repeats the same rounds on every run with a given standard library; the
    // distributions may draw other values under another one.
    std::mt19937 random(19);
    std::uniform_real_distribution<double> coordinate(-1000, 1000);
    std::uniform_real_distribution<double> noise(-0.3, 0.3);
    std::uniform_int_distribution<int> count(3, 12);
    for (int round = 0; round < 60; ++round) {
        const PlanePoint truth{coordinate(random), coordinate(random)};
        References refs;
        for (int n = count(random); n > 0; --n) {
            const PlanePoint p{coordinate(random), coordinate(random)};
            // The factor lies between 0.7 and 1.3, so a distance never turns negative and the row
            // is not refused.
            refs.push_back({p.X, p.Y, distance(p, truth) * (1 + noise(random))});
        }
        // Squeezes y into about ±3 after the distances were taken, so these rounds also carry
        // large misfits. Rounds 9, 21, 33, 45 and 57 get the doubled distance below as well.
        if (round % 3 == 0)
            for (SurveyReference &ref : refs)
                ref.y *= 0.003; // near one line
        if (round % 4 == 1)
            refs[0].r *= 2; // a gross misreading
        const SurveyFit fit = fitSurvey(refs);
        const PlanePoint brute = bruteForce(refs);
        const double bruteRms = surveyRms(refs, brute);
        // Compares the misfit, not the points, since near a line two distant points can fit almost
        // equally well. The fit may beat the grid but not lose to it, which exposes a stop in a
        // merely local minimum.
        QVERIFY2(fit.rms <= bruteRms * (1 + 1e-9) + 1e-9,
                 qPrintable(QStringLiteral("round %1: fit %2, grid %3")
                                .arg(round)
                                .arg(fit.rms, 0, 'g', 12)
                                .arg(bruteRms, 0, 'g', 12)));
    }
}

// sameAs is compared only for SamePoint rows; elsewhere its 0 is filler. A distance of 0 is
// accepted.
void TestSurveyFit::referenceFaults_data() {
    QTest::addColumn<References>("refs");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QList<int>>("sameAs");
    const int ok = ReferenceFault::None, negative = ReferenceFault::NegativeDistance,
              same = ReferenceFault::SamePoint;
    // clang-format off
    QTest::newRow("all good") << References{{0, 0, 1}, {1, 0, 1}, {0, 1, 0}} << QList<int>{ok, ok, ok} << QList<int>{0, 0, 0};
    QTest::newRow("negative distance") << References{{0, 0, 1}, {1, 0, -0.5}, {0, 1, 1}} << QList<int>{ok, negative, ok} << QList<int>{0, 0, 0};
    QTest::newRow("same point, other distance") << References{{0, 0, 1}, {1, 0, 1}, {0, 0, 2}} << QList<int>{ok, ok, same} << QList<int>{0, 0, 0};
    // Row 3 must name row 1, the first with that point, and not the nearer repeat in row 2.
    QTest::newRow("third repeats the second") << References{{5, 5, 1}, {1, 2, 1}, {1, 2, 1}, {1, 2, 3}} << QList<int>{ok, ok, same, same} << QList<int>{0, 0, 1, 1};
    // clang-format on
}

void TestSurveyFit::referenceFaults() {
    QFETCH(References, refs);
    QFETCH(QList<int>, kinds);
    QFETCH(QList<int>, sameAs);
    // The leading :: is needed, as the plain name would find this test slot instead of the
    // function under test.
    const std::vector<ReferenceFault> faults = ::referenceFaults(refs);
    QCOMPARE(faults.size(), refs.size());
    for (std::size_t i = 0; i < faults.size(); ++i) {
        QCOMPARE(int(faults[i].kind), kinds[qsizetype(i)]);
        if (faults[i].kind == ReferenceFault::SamePoint)
            QCOMPARE(int(faults[i].sameAs), sameAs[qsizetype(i)]);
    }
}

void TestSurveyFit::refusesBadInput_data() {
    QTest::addColumn<References>("refs");
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    QTest::newRow("two rows") << References{{0, 0, 1}, {1, 0, 1}};
    QTest::newRow("infinite distance") << References{{0, 0, 1}, {1, 0, inf}, {0, 1, 1}};
    QTest::newRow("not a number") << References{{0, NaN, 1}, {1, 0, 1}, {0, 1, 1}};
    QTest::newRow("negative distance") << References{{0, 0, 1}, {1, 0, -1}, {0, 1, 1}};
    // Even a repeat with the same distance is refused, though it contradicts nothing.
    QTest::newRow("same point twice") << References{{0, 0, 1}, {1, 0, 1}, {0, 0, 1}};
    // clang-format on
}

void TestSurveyFit::refusesBadInput() {
    QFETCH(References, refs);
    QVERIFY_THROWS_EXCEPTION(Failure, fitSurvey(refs));
}

// Runs without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(TestSurveyFit)
#include "tst_surveyfit.moc"
