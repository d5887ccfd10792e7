// The case tables of the tests of common/, data/ and the calculators' arithmetic, run without Qt,
// so that they also run where there is only a cross compiler and an emulator: rounding and
// number texts, the extended type, the three calculators, and the reader's field texts and lines
// through the real reader and a file in a fresh folder. Prints each failing row and exits
// non-zero when there is one.

#include "cases/CalculatorCases.h"
#include "cases/ExtendedCases.h"
#include "cases/NumberTextCases.h"
#include "cases/ReaderCases.h"
#include "cases/RoundingCases.h"

#include "common/Extended.h"
#include "common/Failure.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "data/MemTable.h"
#include "data/Simd.h"
#include "data/dSystemDB.h"
#include "views/Calculator.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

// Raised only through check(); main() prints both counts and takes the exit status from this one.
int failed = 0;
int passed = 0;

// The two texts serve only the failure line; the verdict is the caller's, so a row can be compared
// more strictly than its text shows.
void check(bool ok, std::string_view table, std::string_view row, const std::string &got,
           const std::string &want) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    // A string_view need not end in a zero byte, hence the explicit lengths.
    std::printf("FAIL %.*s (%.*s): %s, expected %s\n", static_cast<int>(table.size()), table.data(),
                static_cast<int>(row.size()), row.data(), got.c_str(), want.c_str());
}

void checkText(std::string_view table, std::string_view row, const std::string &got,
               const std::string &want) {
    // The quotes make empty texts and blanks at the ends visible in the output.
    check(got == want, table, row, '"' + got + '"', '"' + want + '"');
}

// The parts one after the other. (g++ 12 warns falsely on "literal" + std::string when
// optimising.)
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts)
        text.append(part);
    return text;
}

std::string bitsText(double d) {
    char text[64];
    // %a writes the value in hexadecimal without rounding, so two doubles that differ in the last
    // bit also print differently.
    std::snprintf(text, sizeof text, "%a", d);
    return text;
}

// Compares the bit patterns, so 0.0 and -0.0 differ and a NaN can equal itself, neither of which
// holds with ==.
void checkBits(std::string_view table, std::string_view row, double got, double want) {
    check(std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want), table, row,
          bitsText(got), bitsText(want));
}

Extended fromParts(const ExtendedParts &p) {
    return Extended::fromParts(p.negative, p.mantissa, p.exponent);
}

// Sign, 16 hexadecimal digits of mantissa, then the exponent in decimal. The digits are padded, so
// equal texts mean equal parts.
std::string partsText(Extended e) {
    char text[64];
    std::snprintf(text, sizeof text, "%c%016llxp%d", e.negative() ? '-' : '+',
                  static_cast<unsigned long long>(e.mantissa()), e.exponent());
    return text;
}

// An empty box counts as 0. The program never calls setlocale, so strtod expects a dot as the
// decimal point.
double readInput(const char *text) {
    return *text ? std::strtod(text, nullptr) : 0.0;
}

// Text without a leading number gives 0. atoi has no defined result outside the range of int, so
// the case texts must stay within it.
std::int32_t readInteger(const char *text) {
    return static_cast<std::int32_t>(std::atoi(text));
}

void extendedCases() {
    for (const ExtendedOperation &c : extendedOperations) {
        const Extended a = fromParts(c.a), b = fromParts(c.b);
        // Any operator other than +, - and * means division.
        const Extended r = c.op == '+' ? a + b : c.op == '-' ? a - b : c.op == '*' ? a * b : a / b;
        checkText("extended operations", c.name, partsText(r), partsText(fromParts(c.result)));
    }
    for (const ExtendedToDouble &c : extendedToDoubles)
        checkBits("extended to double", c.name, fromParts(c.value).toDouble(), c.result);
}

void commonCases() {
    for (const RoundingCase &c : roundingCases) {
        const double r = roundHalfEven(c.value);
        // Compared with ==, so unlike in checkBits() a zero of either sign is accepted.
        check(r == c.rounded, "rounding", c.name, bitsText(r), bitsText(c.rounded));
    }
    for (const TwoDecimalCase &c : twoDecimalCases)
        checkText("two decimals", c.name, formatTwoDecimals(c.value, c.decimalSep, c.thousandSep),
                  c.shown);
}

// Gives the shown position or, when the calculation throws, the failure's message. That lets
// ordinary and faulty inputs share one kind of table and one check.
std::string positionText(const PositionCase &c) {
    TrilaterationInput in;
    // The order is that of the case's inputs, x, y and r for each point in turn, so inputs[3] goes
    // to x2.
    double *const fields[9] = {&in.x1, &in.y1, &in.r1, &in.x2, &in.y2,
                               &in.r2, &in.x3, &in.y3, &in.r3};
    for (int i = 0; i < 9; ++i)
        *fields[i] = readInput(c.inputs[i]);
    try {
        const PlanePoint p = trilaterate(in);
        return joined(
            {"X: ", formatTwoDecimals(p.X, ".", ","), "   Y: ", formatTwoDecimals(p.Y, ".", ",")});
    } catch (const Failure &e) {
        return e.what();
    }
}

void calculatorCases() {
    for (const PotencyCase &c : potencyCases) {
        const std::int32_t d6 = readInteger(c.duration6);
        // The computed potency, not the expected one, goes on into the distance, so a wrong
        // potency can fail both checks of a row.
        const std::int32_t potency = potencyFromDurations(d6, readInteger(c.duration13));
        checkText("potency and distance", c.name, joined({"Potency = ", formatInteger(potency)}),
                  c.potency);
        checkText(
            "potency and distance", c.name,
            joined({"Distance = ", formatTwoDecimals(distanceFromPotency(potency, d6), ".", ",")}),
            c.distance);
    }
    for (const AlternativePotencyCase &c : alternativePotencyCases)
        checkText("alternative potency", c.name,
                  joined({"Potency: ", formatInteger(potencyFromDistance(
                                           readInteger(c.duration), readInteger(c.distance)))}),
                  c.potency);
    for (const PositionCase &c : positionCases)
        checkText("position", c.name, positionText(c), c.shown);
    for (const PositionCase &c : positionFaultCases)
        checkText("position faults", c.name, positionText(c), c.shown);
}

// A fresh folder for the catalogue files, removed at the end.
class Folder {
public:
    Folder() {
        std::string name = (std::filesystem::temp_directory_path() / "tavrin-core-XXXXXX").string();
        // mkdtemp writes the real name over the X's, so it needs a string it can change, and the
        // path is taken only afterwards. Without a folder the reader cases cannot run, so the
        // program stops.
        if (!mkdtemp(name.data()))
            std::abort();
        m_path = name;
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    // A copy would remove the folder while the other object still uses it.
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    std::string write(std::string_view bytes) const {
        const std::string file = (m_path / "Herbs.csv").string();
        // Binary mode keeps line ends as the case gives them. The file name is the same each time,
        // so a case replaces the one before, and the temporary stream is closed before the path is
        // returned.
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path m_path;
};

// The current record with its fields separated by bars and a null shown as ~, so that null and an
// empty string stay apart: N, null and 3 give N|~|3.
std::string recordText(MemTable &table) {
    std::string text;
    for (int i = 0; i < table.fieldCount(); ++i) {
        Field f = table.field(i);
        if (i > 0)
            text += '|';
        text += f.isNull() ? std::string("~") : f.asString();
    }
    return text;
}

// The bytes loaded into an open shared table; the failure's message, or "".
std::string load(const Folder &folder, TSystemDB &db, std::string_view bytes) {
    db.tIngredients.open();
    try {
        db.sfCSV.loadFromFile(db.tIngredients, folder.write(bytes));
    } catch (const Failure &e) {
        return e.what();
    }
    // Puts the cursor on the first record, which the callers read straight after.
    db.tIngredients.first();
    return {};
}

void readerCases() {
    const Folder folder;
    for (const FloatTextCase &c : floatTextCases) {
        // A new database for each case, so no record of an earlier one can be read by mistake.
        TSystemDB db;
        // The text stands third of twelve fields, which is HerbX; the fillers around it are valid,
        // so only this field can fail.
        const std::string failure =
            load(folder, db, joined({"N,Herb,", c.text, ",1,2,3,4,5,6,7,8,9\n"}));
        checkText("float texts", c.name, failure,
                  c.valid ? ""
                          : joined({"'", c.text,
                                    "' is not a valid floating point value for field 'HerbX'"}));
        // The value is read only after a load that worked; otherwise there would be no record to
        // read.
        if (c.valid && failure.empty())
            checkBits("float texts", c.name, db.tIngredients.fieldByName("HerbX").asFloat(),
                      c.value);
    }
    for (const IntegerTextCase &c : integerTextCases) {
        TSystemDB db;
        // Here the text stands sixth, which is HerbStr.
        const std::string failure =
            load(folder, db, joined({"N,Herb,1,1,2,", c.text, ",4,5,6,7,8,9\n"}));
        checkText(
            "integer texts", c.name, failure,
            c.valid ? ""
                    : joined({"'", c.text, "' is not a valid integer value for field 'HerbStr'"}));
        if (c.valid && failure.empty())
            checkText("integer texts", c.name,
                      std::to_string(db.tIngredients.fieldByName("HerbStr").asInteger()),
                      std::to_string(c.value));
    }
    for (const LineCase &c : lineCases) {
        TSystemDB db;
        MemTable &table = db.tIngredients;
        const std::string path = folder.write(c.line);
        std::string last;
        try {
            // Goes through loadTable() with a path. When the file gives several records the last
            // one is compared, and when it gives none the text stays empty.
            loadTable(table, db.sfCSV, path);
            for (table.first(); !table.eof(); table.next())
                last = recordText(table);
        } catch (const Failure &e) {
            last = e.what();
        }
        checkText("lines", c.name, last, c.record);
    }
}

// The kernels against a plain loop at every offset of a buffer of every byte value.
template <typename K> void kernelCases(const char *set) {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    // The right side is built before it is appended, so this makes 256 + 256 + 64 = 576 bytes. The
    // furthest read, 64 bytes from offset 255, ends at 319, and a window that passes value 255
    // goes on with 0.
    bytes += bytes + std::string(64, 'x');
    for (std::size_t offset = 0; offset < 256; ++offset) {
        const char *p = bytes.data() + offset;
        // Bit i stands for byte i. At offset 0 the bytes 0, 10 and 13 are line ends, so the low 16
        // bits are 0x2401.
        std::uint64_t ends = 0, commas = 0, percents = 0;
        for (int i = 0; i < 64; ++i) {
            const char c = p[i];
            // Widened to 64 bits before the shift, since i goes up to 63.
            ends |= std::uint64_t{c == '\r' || c == '\n' || c == '\0'} << i;
            commas |= std::uint64_t{c == ','} << i;
            percents |= std::uint64_t{c == '%'} << i;
        }
        const std::string row = std::string(set) + " at " + std::to_string(offset);
        // This kernel looks at 16 bytes only, so the mask drops the upper 48 bits of the plain
        // loop's result.
        check(K::lineEnds16(p) == (ends & 0xFFFF), "kernels", row, "line ends", "");
        // One call answers two questions: where the first character stands, as a mask, and whether
        // the second occurs at all.
        const kernels::Found64 found = K::equalAny64(p, ',', '%');
        check(K::equal16(p, ',') == (commas & 0xFFFF) && found.equal == commas, "kernels", row,
              "commas", "");
        check(found.any == (percents != 0), "kernels", row, "any percent", "");
    }
}

} // namespace

int main() {
    extendedCases();
    commonCases();
    calculatorCases();
    readerCases();
    kernelCases<kernels::Plain>("plain");
#if defined(__SSE2__)
    // Compiled only where the target has SSE2; elsewhere the plain kernels are tested alone.
    kernelCases<kernels::Sse2>("sse2");
#endif
    std::printf("%d passed, %d failed\n", passed, failed);
    // The count itself would not do as an exit status: only its low 8 bits reach the parent, so
    // 256 failures would look like success.
    return failed == 0 ? 0 : 1;
}
