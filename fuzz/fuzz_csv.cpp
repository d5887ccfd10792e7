// Feeds arbitrary bytes to the catalogue reader as the file Herbs.csv and walks what it loaded.
// The input never touches the disk: it is written into an anonymous memory file, which the
// reader opens by its /proc/self/fd path like any other file. The table is the shared ingredient
// table, prepared as the main window prepares it; definition sections may replace its fields.
// Every record is then read back field by field in each form. Before the load, the input's line and
// field boundaries are found through each set of byte kernels and compared with a plain walk.
// The same input then goes into the ingredient list's table, whose rounded coordinates are filled
// as the list fills them. An input whose first line is "#open HOW" is not given as a file but as
// what HOW names, a file the reader cannot open: "folder", "fifo", "locked" (the file, held by an
// exclusive lock) or "relative" (a relative path that names nothing).

#include "common/Failure.h"
#include "common/Rounding.h"
#include "data/CsvLineReader.h"
#include "data/FieldBounds.h"
#include "data/MemTable.h"
#include "data/RowStore.h"
#include "data/dSystemDB.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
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

// The list's table: the ingredient fields and the two rounded coordinates.
std::vector<FieldDef> listFields() {
    std::vector<FieldDef> defs = TSystemDB::ingredientFields();
    for (const char *name : {"RoundX", "RoundY"}) {
        FieldDef def;
        def.name = name;
        def.type = FieldType::Integer;
        def.fullSlot = true;
        defs.push_back(def);
    }
    return defs;
}

bool fitsInt32(double v) {
    return v >= -2147483648.0 && v <= 2147483647.0;
}

// The rounded coordinates the list gives a record, when they fit its integer fields.
std::optional<std::pair<std::int32_t, std::int32_t>> roundedPosition(const Field &x,
                                                                     const Field &y) {
    const double rx = roundHalfEven(x.asFloat()), ry = roundHalfEven(y.asFloat());
    if (!fitsInt32(rx) || !fitsInt32(ry))
        return std::nullopt;
    return std::pair{static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry)};
}

// Rounds the positions of the list's table as the list does: all records in one pass up to the
// first whose position does not fit, then record by record, where an edit given up leaves the
// record as it was. Every record done must hold its position rounded half to even.
void roundPositions(MemTable &table) {
    Field x = table.fieldByName("HerbX"), y = table.fieldByName("HerbY");
    Field roundX = table.fieldByName("RoundX"), roundY = table.fieldByName("RoundY");
    Field potency = table.fieldByName("HerbPotency");
    const std::size_t rounded =
        table.storeRounded({x.index(), roundX.index()}, {y.index(), roundY.index()});
    const auto holds = [&](std::pair<std::int32_t, std::int32_t> position) {
        return !roundX.isNull() && !roundY.isNull() && roundX.asInteger() == position.first &&
               roundY.asInteger() == position.second;
    };
    for (table.first(); !table.eof() && table.recNo() < rounded; table.next())
        if (const auto position = roundedPosition(x, y); !position || !holds(*position))
            std::abort();
    if (rounded == table.recordCount())
        return;
    table.moveTo(rounded);
    if (table.recNo() != rounded || roundedPosition(x, y))
        std::abort(); // the one pass stops only before a position that does not fit
    for (; !table.eof(); table.next()) {
        const auto position = roundedPosition(x, y);
        if (!position)
            continue;
        // Given up after a value too wide for the potency's narrow slot, which lays the rows out
        // anew: the record is put back from the layout it was saved in.
        const bool wasNull = roundX.isNull(), potencyNull = potency.isNull();
        const std::int32_t before = potencyNull ? 0 : potency.asInteger();
        table.edit();
        roundX.setInteger(position->first);
        potency.setInteger(100000);
        table.cancel();
        if (roundX.isNull() != wasNull || potency.isNull() != potencyNull ||
            (!potencyNull && potency.asInteger() != before))
            std::abort();
        table.edit();
        roundX.setInteger(position->first);
        roundY.setInteger(position->second);
        table.post();
        if (!holds(*position))
            std::abort();
    }
}

// Loads the list's table and rounds its positions. A snapshot taken in between keeps the rows as
// the load left them: the rounding's writes take a copy of the memory first.
void loadListTable(const std::string &path) {
    TSystemDB db;
    MemTable table("tIngredients", listFields());
    try {
        loadTable(table, db.sfCSV, path);
    } catch (const Failure &) {
    }
    // A definition section may have left the table without them, which the list reports.
    const auto has = [&](const char *name) {
        for (const FieldDef &def : table.fieldDefs())
            if (def.name == name)
                return true;
        return false;
    };
    if (!has("HerbX") || !has("HerbY") || !has("HerbPotency") || !has("RoundX") || !has("RoundY"))
        return;
    const std::shared_ptr<const RowStore> loaded = table.snapshot();
    if (table.snapshot() != loaded)
        std::abort(); // snapshots of an unchanged table are one
    // What the load put in the rounded coordinates (a file's thirteenth and fourteenth columns).
    const int roundX = table.fieldByName("RoundX").index(),
              roundY = table.fieldByName("RoundY").index();
    std::vector<std::optional<std::string>> stored;
    for (std::size_t r = 0; r < loaded->count(); ++r)
        for (const int f : {roundX, roundY})
            if (const auto raw = loaded->raw(r, f))
                stored.emplace_back(std::string(*raw));
            else
                stored.emplace_back();
    roundPositions(table);
    std::size_t i = 0;
    for (std::size_t r = 0; r < loaded->count(); ++r)
        for (const int f : {roundX, roundY})
            if (loaded->raw(r, f) != stored[i++])
                std::abort();
}

// The path that stands for the file in an input that asks for one the reader cannot open, and
// what holds it so; nothing for an input given as the file.
struct Unopenable {
    std::string path;
    int pipe[2] = {-1, -1};
    int locked = -1;
    Unopenable() = default;
    Unopenable(const Unopenable &) = delete;
    Unopenable &operator=(const Unopenable &) = delete;
    ~Unopenable() {
        for (const int fd : {pipe[0], pipe[1], locked})
            if (fd >= 0)
                ::close(fd);
    }
};

bool unopenable(std::string_view input, const std::string &file, Unopenable &u) {
    constexpr std::string_view prefix = "#open ";
    if (input.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view how = input.substr(prefix.size(), input.find('\n') - prefix.size());
    if (how == "folder") {
        u.path = "/proc/self/fd";
    } else if (how == "fifo") {
        if (::pipe(u.pipe) != 0)
            std::abort();
        u.path = "/proc/self/fd/" + std::to_string(u.pipe[0]);
    } else if (how == "locked") {
        // A second open file description of the file, so that its lock excludes the reader's.
        u.locked = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (u.locked < 0 || ::flock(u.locked, LOCK_EX) != 0)
            std::abort();
        u.path = file;
    } else if (how == "relative") {
        u.path = "no such folder/Herbs.csv";
    } else {
        return false;
    }
    return true;
}

// A file the reader cannot open fails the load with "Cannot open file", and leaves the table open
// and empty.
void loadUnopenable(const std::string &path) {
    TSystemDB db;
    MemTable &table = db.tIngredients;
    try {
        loadTable(table, db.sfCSV, path);
    } catch (const Failure &e) {
        if (std::string_view(e.what()).substr(0, 17) != "Cannot open file " || !table.isOpen() ||
            table.recordCount() != 0)
            std::abort();
        return;
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    compareKernels({reinterpret_cast<const char *>(data), size});
    writeInput(data, size);
    const std::string path = "/proc/self/fd/" + std::to_string(memoryFile());
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    if (Unopenable u; unopenable(input, path, u)) {
        loadUnopenable(u.path);
        return 0;
    }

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
    if (input.find("@@") == std::string_view::npos &&
        (failures[0] != failures[1] || records[0] != records[1]))
        std::abort();
    loadListTable(path);
    return 0;
}
