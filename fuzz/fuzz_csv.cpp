// Feeds arbitrary bytes to the catalogue reader as the file Herbs.csv and walks what it loaded.
// The input never touches the disk: it is written into an anonymous memory file, which the
// reader opens by its /proc/self/fd path like any other file. The table is the shared ingredient
// table, prepared as the main window prepares it; definition sections may replace its fields.
// Every record is then read back field by field in each form. Before the load, the input's line and
// field boundaries are found through each set of byte kernels and compared with a plain walk.

#include "common/Failure.h"
#include "data/CsvLineReader.h"
#include "data/FieldBounds.h"
#include "data/MemTable.h"
#include "data/dSystemDB.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

int memoryFile() {
    static const int fd = [] {
        const int f = memfd_create("Herbs.csv", MFD_CLOEXEC);
        if (f < 0)
            std::abort();
        return f;
    }();
    return fd;
}

void writeInput(const std::uint8_t *data, std::size_t size) {
    const int fd = memoryFile();
    if (ftruncate(fd, 0) != 0)
        std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0)
            std::abort();
        done += static_cast<std::size_t>(n);
    }
}

// Reads every field of every record in each of its forms; conversions may fail, nothing else.
void walk(MemTable &table) {
    if (!table.isOpen())
        return;
    const int fields = table.fieldCount();
    std::size_t seen = 0;
    for (table.first(); !table.eof(); table.next()) {
        for (int i = 0; i < fields; ++i) {
            Field field = table.field(i);
            (void)field.isNull();
            try {
                (void)field.asString();
            } catch (const Failure &) {
            }
            try {
                (void)field.asInteger();
            } catch (const Failure &) {
            }
            try {
                (void)field.asFloat();
            } catch (const Failure &) {
            }
        }
        if (++seen > table.recordCount())
            std::abort(); // the cursor must reach the end
    }
    if (seen != table.recordCount())
        std::abort();
}

// The field ends of a line through the kernel set K, asked for at most `most` fields, must be
// those of the field reader, and the "%" flag set when one of those fields holds a "%".
template <typename K>
void checkFields(std::string_view line, std::size_t most, const std::vector<const char *> &want) {
    std::vector<const char *> ends(most + fieldBoundsSpare);
    const FieldBounds got = fieldBoundsWith<K>(line, ',', ends.data(), most);
    const std::size_t count = std::min(most, want.size());
    if (got.count != count || !std::equal(want.begin(), want.begin() + count, ends.begin()))
        std::abort();
    if (count > 0 && !got.percent &&
        std::find(line.data(), want[count - 1], '%') != want[count - 1])
        std::abort();
}

template <typename K> void checkLine(std::string_view line) {
    const char *end = findLineEnd<K>(line.data());
    if (end != line.data() + line.size())
        std::abort();
    std::vector<const char *> want;
    for (FieldReader fields(line, ',', '\r'); !fields.atEnd();) {
        const std::string_view text = fields.next();
        want.push_back(text.data() + text.size());
    }
    for (const std::size_t most : {std::size_t{1}, std::size_t{12}, want.size() + 1})
        checkFields<K>(line, most, want);
}

// Splits the input into lines as the line reader does, within one block that ends in a NUL and
// has slack behind it, and checks each line through every kernel set.
void compareKernels(std::string_view input) {
    std::string block(input);
    block.append(1 + lineSlack, '\0');
    const char *p = block.data();
    const char *const end = p + input.size();
    while (p < end) {
        if (isLineEnd(*p)) {
            ++p;
            continue;
        }
        const std::string_view line(p,
                                    static_cast<std::size_t>(std::find_if(p, end, isLineEnd) - p));
        checkLine<kernels::Plain>(line);
#if defined(__SSE2__)
        checkLine<kernels::Sse2>(line);
#endif
        p += line.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    compareKernels({reinterpret_cast<const char *>(data), size});
    writeInput(data, size);
    const std::string path = "/proc/self/fd/" + std::to_string(memoryFile());

    // Loaded twice, as each showing of the main window reloads the same table. Without
    // definition lines the table's fields never change, so both loads must end alike.
    TSystemDB db;
    MemTable &table = db.tIngredients;
    std::string failures[2];
    std::size_t records[2] = {};
    for (int load = 0; load < 2; ++load) {
        try {
            loadTable(table, db.sfCSV, path);
        } catch (const Failure &e) {
            failures[load] = e.what(); // a rejected catalogue is an expected outcome
        }
        walk(table);
        records[load] = table.isOpen() ? table.recordCount() : 0;
    }
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    if (input.find("@@") == std::string_view::npos &&
        (failures[0] != failures[1] || records[0] != records[1]))
        std::abort();
    return 0;
}
