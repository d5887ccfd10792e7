// The reader's byte kernels, each set checked byte for byte against a plain loop at every offset
// of a buffer: the plain set's word tricks must neither borrow nor carry between bytes, whatever
// the neighbours, and the SIMD set must agree with it.

#include "data/Simd.h"

#include <QByteArray>
#include <QTest>

#include <cstdint>
#include <cstring>

namespace {

// Bytes around the word tricks' limits: the targets, their neighbours, 0x7F, 0x80 and 0xFF.
const QByteArray awkward("\0\x01\r\x0c\x0e\n\x09\x0b,+-.%$\x7f\x80\x81\xff\xfe\xac\xae\x8d\x8a",
                         24);

std::uint64_t expectedMask(const char *p, int n, auto matches) {
    std::uint64_t bits = 0;
    for (int i = 0; i < n; ++i)
        if (matches(static_cast<char>(p[i])))
            bits |= std::uint64_t{1} << i;
    return bits;
}

template <typename K> void checkAt(const char *p, const char *set) {
    for (qsizetype i = 0; i < awkward.size(); ++i) {
        const char c = awkward[i];
        const auto equal = [c](char b) { return b == c; };
        QVERIFY2(K::equal16(p, c) == expectedMask(p, 16, equal), set);
        // The two answers of one look stay apart: each awkward byte against the next one.
        const char d = awkward[(i + 1) % awkward.size()];
        const kernels::Found64 found = K::equalAny64(p, c, d);
        QVERIFY2(found.equal == expectedMask(p, 64, equal), set);
        QVERIFY2(found.any == (expectedMask(p, 64, [d](char b) { return b == d; }) != 0), set);
    }
    const auto lineEnd = [](char b) { return b == '\r' || b == '\n' || b == '\0'; };
    QVERIFY2(K::lineEnds16(p) == expectedMask(p, 16, lineEnd), set);
    for (std::size_t n = 0; n <= 32; ++n) {
        std::byte out[32];
        std::memset(out, 0x5A, sizeof out);
        K::keepFirst32(out, p, n);
        for (std::size_t i = 0; i < 32; ++i)
            QVERIFY2(out[i] == (i < n ? std::byte(p[i]) : std::byte{0}), set);
    }
}

} // namespace

class TestKernels : public QObject {
    Q_OBJECT
private slots:
    void masks_data();
    void masks();
};

void TestKernels::masks_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray everyValue;
    for (int b = 0; b < 256; ++b)
        everyValue += static_cast<char>(b);
    QTest::newRow("every byte value") << everyValue;
    QTest::newRow("awkward bytes repeated") << awkward.repeated(8);
    // Each target alone among its neighbours, and high bytes right before and after it.
    QByteArray pairs;
    for (const char a : awkward)
        for (const char b : awkward)
            pairs += QByteArray(1, a) + b + 'x';
    QTest::newRow("every pair of awkward bytes") << pairs;
    QTest::newRow("all zero") << QByteArray(128, '\0');
    QTest::newRow("all 0xFF") << QByteArray(128, '\xff');
    QTest::newRow("text")
        << QByteArray("Oakmoss,Herb,-540.25,1242.75,30,6,-11,9,14%,9,-9\r\n").repeated(4);
}

void TestKernels::masks() {
    QFETCH(QByteArray, bytes);
    // Each window of 64 bytes starts at every offset, and reads stay inside the buffer.
    const QByteArray padded = bytes + QByteArray(64, 'x');
    for (qsizetype offset = 0; offset < bytes.size(); ++offset) {
        const char *p = padded.constData() + offset;
        checkAt<kernels::Plain>(p, "plain");
#if defined(__SSE2__)
        checkAt<kernels::Sse2>(p, "sse2");
#endif
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(TestKernels)
#include "tst_data_kernels.moc"
