/*
 * Keeps records in a row store and moves a cursor over them, with at most one record in edit or
 * insert state. Changes are made in the row itself, so posting only ends that state, while
 * cancelling restores the saved row or drops the appended one. Moving the cursor or appending
 * posts a pending record first; closing and emptying discard it. Field definitions can be replaced
 * only while the table is closed, because open() lays the rows out from them.
 */
#include "data/MemTable.h"

#include "common/AsciiCase.h"
#include "data/MemTableImpl.h"

#include <cstring>
#include <optional>

namespace {

// value rounded half to even, where that fits 32 bits, whatever the rounding mode in force;
// nothing for any other value, NaN included. Without branches on the fraction, which is as often
// above a half as below it.
std::optional<std::int32_t> roundedInt32(double value) {
    // The upper bound is open because 2147483647.5 would round to the even 2147483648, which does
    // not fit; -2147483648.5 rounds to -2147483648 and is let in. Written as a negated test, it
    // also turns NaN away.
    if (!(value >= -2147483648.5 && value < 2147483647.5))
        return std::nullopt;
    const auto whole = static_cast<std::int32_t>(value); // toward zero
    const double rest = value - whole;                   // exact
    const int odd = whole & 1;
    // A half moves only an odd whole away from zero: 2.5 stays 2, 3.5 becomes 4, and -3.5, with
    // whole -3 and rest -0.5, becomes -4.
    const int up = int(rest > 0.5) | (int(rest == 0.5) & odd);
    const int down = int(rest < -0.5) | (int(rest == -0.5) & odd);
    return whole + up - down;
}

} // namespace

MemTable::MemTable(std::string name, std::vector<FieldDef> designedFields)
    : d(std::make_unique<Impl>()) {
    d->name = std::move(name);
    d->designed = std::move(designedFields);
    // A copy, so that replacing the working definitions leaves the designed ones for
    // restoreDesignedFields().
    d->defs = d->designed;
}

MemTable::~MemTable() = default;

const std::string &MemTable::name() const {
    return d->name;
}

void MemTable::close() {
    d->discardRecords();
    d->isOpen = false;
}

void MemTable::empty() {
    if (!d->isOpen)
        return;
    d->discardRecords();
}

void MemTable::open() {
    if (d->isOpen)
        return;
    d->discardRecords();
    d->rows.layout(d->defs, d->name);
    d->isOpen = true;
}

bool MemTable::isOpen() const {
    return d->isOpen;
}

void MemTable::first() {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    d->cur = 0;
    d->atEof = d->rows.count() == 0;
}

void MemTable::next() {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    // Adding to cur rather than subtracting from the count keeps an empty table from wrapping: 1 <
    // 0 fails and the end flag is set.
    if (d->cur + 1 < d->rows.count()) {
        ++d->cur;
        d->atEof = false;
    } else {
        d->atEof = true;
    }
}

void MemTable::moveTo(std::size_t index) {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    if (index < d->rows.count()) {
        d->cur = index;
        d->atEof = false;
    }
}

bool MemTable::eof() const {
    d->checkOpen();
    return d->atEof;
}

std::size_t MemTable::recordCount() const {
    return d->isOpen ? d->rows.count() : 0;
}

std::size_t MemTable::recNo() const {
    d->checkOpen();
    return d->cur;
}

Field MemTable::fieldByName(std::string_view name) {
    for (std::size_t i = 0; i < d->defs.size(); ++i)
        if (equalsIgnoringAsciiCase(d->defs[i].name, name))
            return Field(this, static_cast<int>(i));
    d->fail("Field '" + std::string(name) + "' not found");
}

Field MemTable::field(int index) {
    d->checkField(index);
    return Field(this, index);
}

int MemTable::fieldCount() const {
    return static_cast<int>(d->defs.size());
}

const std::vector<FieldDef> &MemTable::fieldDefs() const {
    return d->defs;
}

void MemTable::edit() {
    d->checkOpen();
    // A second call during an edit must not save again, or cancel() would restore a half-edited
    // row.
    if (d->state != Impl::State::Browse)
        return;
    if (d->rows.count() == 0) {
        append();
        return;
    }
    d->rows.save(d->cur, d->backup);
    d->state = Impl::State::Edit;
}

void MemTable::post() {
    d->checkWritable();
    d->state = Impl::State::Browse;
}

void MemTable::cancel() {
    d->checkOpen();
    if (d->state == Impl::State::Insert) {
        d->rows.dropLastRow(d->sideMark);
        // The cursor lands on the last remaining record, not on the one that was current before
        // the append.
        d->cur = d->rows.count() > 0 ? d->rows.count() - 1 : 0;
        d->atEof = d->rows.count() == 0;
    } else if (d->state == Impl::State::Edit) {
        d->rows.restore(d->cur, d->backup);
    }
    d->state = Impl::State::Browse;
}

void MemTable::append() {
    appendRow();
}

std::byte *MemTable::appendRow() {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    // Read before the row is added, since cancel() hands this mark back to the store when it drops
    // the row.
    d->sideMark = d->rows.sideCount();
    std::byte *const row = d->rows.appendRow();
    d->cur = d->rows.count() - 1;
    d->atEof = false;
    d->state = Impl::State::Insert;
    return row;
}

void MemTable::setFieldDefs(std::vector<FieldDef> fields) {
    if (d->isOpen)
        d->fail("Cannot perform this operation on an open dataset");
    d->defs = std::move(fields);
}

void MemTable::restoreDesignedFields() {
    // Throws while the table is open, which leaves the indexes as they were.
    setFieldDefs(d->designed);
    d->indexes.clear();
}

void MemTable::setIndexDefs(std::vector<IndexDef> indexes) {
    d->indexes = std::move(indexes);
}

const std::vector<IndexDef> &MemTable::indexDefs() const {
    return d->indexes;
}

std::size_t MemTable::storeRounded(Rounding a, Rounding b) {
    RowStore &rows = d->rows;
    const auto fits = [&](Rounding r) {
        const auto fields = static_cast<int>(rows.fieldCount());
        return r.from >= 0 && r.from < fields && r.to >= 0 && r.to < fields &&
               rows.slot(r.from).storage == Storage::Double &&
               (rows.slot(r.to).storage == Storage::Int32 ||
                rows.slot(r.to).storage == Storage::Int8) &&
               rows.slot(r.to).fullInt32;
    };
    if (!d->isOpen || d->state != Impl::State::Browse || !rows.dense() || !fits(a) || !fits(b))
        return 0;
    // The loop writes four bytes into each target, so an Int8 slot has to be widened first, and
    // the offsets below are read only after that.
    rows.widen({a.to, b.to});
    // A field of a row at its slot's offset, read or written in place.
    struct Place {
        int field;
        std::uint32_t offset;
    };
    const auto place = [&](int f) { return Place{f, rows.slot(f).offset}; };
    const Place fromA = place(a.from), fromB = place(b.from), toA = place(a.to), toB = place(b.to);
    const auto rounded = [](const std::byte *row, Place from) {
        double v = 0.0;
        if (RowStore::isStored(row, from.field))
            std::memcpy(&v, row + from.offset, sizeof v);
        return roundedInt32(v);
    };
    const auto store = [](std::byte *row, Place to, std::int32_t value) {
        RowStore::markStored(row, to.field);
        std::memcpy(row + to.offset, &value, sizeof value);
    };
    const std::size_t count = rows.count();
    std::size_t r = 0;
    for (; r < count; ++r) {
        std::byte *row = rows.writableRow(r);
        const std::optional<std::int32_t> x = rounded(row, fromA);
        const std::optional<std::int32_t> y = rounded(row, fromB);
        // Both values are checked before either is stored, so a record that does not fit keeps its
        // fields: if the third one fails, r is 2 and two records are done.
        if (!x || !y)
            break;
        store(row, toA, *x);
        store(row, toB, *y);
    }
    return r;
}

void MemTable::reserve(std::size_t records) {
    d->checkOpen();
    d->rows.reserve(records);
}

std::size_t MemTable::memoryUsage() const {
    return d->rows.memoryUsage();
}

std::byte *MemTable::insertedRow() {
    if (d->state != Impl::State::Insert || !d->rows.dense())
        return nullptr;
    return d->rows.writableRow(d->cur);
}

std::optional<std::uint8_t> MemTable::insertedCode(int field, std::string_view text) {
    if (!insertedRow())
        return std::nullopt;
    return d->rows.codeOf(field, text);
}

const RowStore &MemTable::store() const {
    return d->rows;
}

std::shared_ptr<const RowStore> MemTable::snapshot() const {
    std::shared_ptr<const RowStore> last = d->snapshot.lock();
    // The weak pointer does not keep the last snapshot alive; a new copy is made once its holders
    // are gone or it no longer shares the table's rows.
    if (!last || !last->sharesRows(d->rows)) {
        last = std::make_shared<const RowStore>(d->rows);
        d->snapshot = last;
    }
    return last;
}
