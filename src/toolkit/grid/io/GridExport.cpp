/*
 * Turns the visible columns of a grid, with all groups expanded, into a delimited text file or an
 * XLSX workbook. A delimited export formats group lines value by value and data rows in blocks;
 * long runs of rows go to helper threads that fill memory sinks, which the calling thread then
 * appends to the file in row order. An XLSX export renders the sheet part in slices on workers and
 * then, once that part is written, the shared strings the sheet was built with. Both ask the
 * progress ticker along the way, and a refusal leads to cancel() and a Cancelled result; commit()
 * comes only after the last question.
 */
#include "GridExport.h"

#include "CellTexts.h"
#include "DelimitedFormat.h"
#include "ExpandedLines.h"
#include "ExportError.h"
#include "ExportFileName.h"
#include "OrderedSlices.h"
#include "OutputFile.h"
#include "SheetXml.h"
#include "XlsxSheet.h"
#include "XlsxWorkbook.h"

#include <grid/engine/GridEngine.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace toolkit::grid::grid_export {

namespace {

// There are two rounds of helpers, so up to eight writers and memory sinks exist, though a new
// round starts only while the other is being written.
constexpr std::size_t maximumHelperThreads = 4;
// Sixteen blocks of 512 rows, so a full slice ends on a block boundary.
constexpr std::size_t helperSlice = 8192;   // rows a helper thread formats at once
constexpr unsigned maximumXlsxThreads = 16; // each holds a slice of text and its pieces
constexpr std::size_t stringsPerSlice = 16384;

std::string utf8(const QString &text) {
    return text.toStdString();
}

// Entry i belongs to visibleColumns()[i]; the writer relies on this order. CellTexts::text()
// changes its own buffers, so two threads must not share one of these objects.
std::vector<CellTexts> columnTexts(const GridEngine &engine) {
    std::vector<CellTexts> texts;
    texts.reserve(engine.visibleColumns().size());
    for (const int column : engine.visibleColumns())
        texts.emplace_back(engine, column);
    return texts;
}

// Where a delimited writer puts its bytes: the export file, or a block of memory that a
// helper thread fills for the file.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Room for `bytes` bytes at the returned place, counted by advance().
    virtual char *reserve(std::size_t bytes) = 0;
    // `bytes` may be less than was reserved: dataRows() reserves the upper bound of a row and
    // advances by its real length.
    virtual void advance(std::size_t bytes) = 0;
    virtual void append(std::string_view bytes) = 0;
    // The largest reserve() it takes.
    virtual std::size_t maximumReserve() const = 0;
};

class FileSink : public ByteSink {
public:
    explicit FileSink(OutputFile &file)
        : m_file(file) {}
    char *reserve(std::size_t bytes) override { return m_file.reserve(bytes); }
    void advance(std::size_t bytes) override { m_file.advance(bytes); }
    void append(std::string_view bytes) override { m_file.append(bytes); }
    std::size_t maximumReserve() const override { return OutputFile::maximumReserve; }

private:
    OutputFile &m_file;
};

// A growing block that one helper fills and the calling thread reads once the helper has ended.
// There is no locking: waiting on the helper's future is what separates the two.
class MemorySink : public ByteSink {
public:
    char *reserve(std::size_t bytes) override {
        if (m_size + bytes > m_capacity) {
            // Doubling keeps the number of copies low, and the extra 1 MiB spares the small first
            // steps: a first reserve of 1000 bytes allocates 1,049,576.
            const std::size_t capacity = std::max(2 * m_capacity, m_size + bytes + (1 << 20));
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            // Before the first growth there is no old block, and memcpy must not be given a null
            // pointer even for zero bytes.
            if (m_size > 0)
                std::memcpy(grown.get(), m_bytes.get(), m_size);
            // Frees the old block, so places returned by earlier reserve() calls and views from
            // bytes() end here.
            m_bytes = std::move(grown);
            m_capacity = capacity;
        }
        return m_bytes.get() + m_size;
    }
    void advance(std::size_t bytes) override { m_size += bytes; }
    // `bytes` must not point into this sink's own block, since reserve() may free it before the
    // copy.
    void append(std::string_view bytes) override {
        std::memcpy(reserve(bytes.size()), bytes.data(), bytes.size());
        m_size += bytes.size();
    }
    // Memory can grow, so helpers keep to the fast copy in dataRows() for rows that the file's
    // smaller limit would send to writeLongRow().
    std::size_t maximumReserve() const override { return std::size_t(1) << 30; }
    std::string_view bytes() const { return {m_bytes.get(), m_size}; }
    // Keeps the block, so later slices fill memory that is already allocated.
    void clear() { m_size = 0; }

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Writes the lines of a delimited export. Header, group and footer lines go value by value;
// data rows go in blocks: first every cell of a block is looked up column by column (text
// columns repeat a few thousand values over a million rows, so each distinct value is enclosed
// once, and the lookups of a column run without waiting on each other), then the lines are
// copied together.
class DelimitedWriter {
public:
    // The encoding is built from the member m_texts, not from the parameter, which works because
    // m_texts is declared, and so initialized, before m_encoding.
    DelimitedWriter(ByteSink &sink, DelimitedFormat format, const std::vector<CellTexts> &texts)
        : m_sink(sink)
        , m_format(format)
        , m_texts(texts)
        , m_encoding(encodeDictionaries(format, m_texts)) {
        // Sized once for a full block; a shorter last block uses the front of each column's
        // stretch.
        m_pieces.resize(m_texts.size() * blockRows);
    }
    // A writer for a helper thread: the same columns and enclosed dictionaries, caches of its
    // own, another sink.
    DelimitedWriter(const DelimitedWriter &prototype, ByteSink &sink)
        : m_sink(sink)
        , m_format(prototype.m_format)
        , m_texts(prototype.m_texts)
        , m_encoding(prototype.m_encoding) {
        m_pieces.resize(m_texts.size() * blockRows);
    }

    // One value of the current line; nullopt for a cell that shows nothing.
    void value(std::size_t index, std::optional<std::string_view> text, bool isText) {
        // Only the index decides on the separator, so the values of a line must come in order from
        // 0. With ";" the values A, nothing, B give "A";;"B" in CSV.
        if (index > 0)
            m_line.push_back(m_format.separator);
        if (text)
            m_format.appendValue(m_line, *text, isText);
        else if (m_format.quoting == DelimitedFormat::Quoting::Text)
            m_line.append("\"\"");
    }
    // The temporary UTF-8 string lives until the inner call returns, and that call copies it into
    // m_line, so the view does not outlive it.
    void value(std::size_t index, const QString &text, bool isText) {
        // An empty QString counts as a cell that shows nothing: CSV leaves the place bare, where
        // an empty view passed as text would give two quotes.
        if (text.isEmpty())
            value(index, std::nullopt, isText);
        else
            value(index, std::string_view(utf8(text)), isText);
    }
    // Must be called before dataRows(), which writes to the sink directly and would otherwise
    // overtake the values waiting in m_line.
    void endLine() {
        m_line.append(lineEnd);
        m_sink.append(m_line);
        m_line.clear();
    }

    void dataRows(const std::uint32_t *rows, std::size_t count) {
        const std::size_t columns = m_texts.size();
        for (std::size_t start = 0; start < count; start += blockRows) {
            const std::size_t block = std::min(blockRows, count - start);
            gather(rows + start, block);
            for (std::size_t row = 0; row < block; ++row) {
                // Pieces lie column by column while lines are written row by row: from here the
                // cell of column c is c * 512 entries further on.
                const Piece *pieces = m_pieces.data() + row;
                const std::size_t rowBound = m_encoding->rowBound;
                if (rowBound > m_sink.maximumReserve()) {
                    writeLongRow(pieces);
                    continue;
                }
                // One reservation for the whole row replaces a check per value; the bound also
                // covers the bytes that the fixed copies write past a short value.
                char *const begin = m_sink.reserve(rowBound);
                char *out = begin;
                for (std::size_t column = 0; column < columns; ++column) {
                    const Piece &piece = pieces[column * blockRows];
                    if (column > 0)
                        *out++ = m_format.separator;
                    // Most values are short: one fixed copy of 32 bytes (every source has that
                    // many readable, the row bound leaves room) instead of a sized one.
                    if (piece.length <= copyWidth)
                        std::memcpy(out, piece.data, copyWidth);
                    else
                        std::memcpy(out, piece.data, piece.length);
                    // Only the real length counts: after a value of 5 bytes the next separator or
                    // line end overwrites the other 27 that were copied.
                    out += piece.length;
                }
                *out++ = '\r';
                *out++ = '\n';
                m_sink.advance(std::size_t(out - begin));
            }
        }
    }

private:
    static constexpr std::size_t blockRows = 512;
    // Every source of a piece keeps this many bytes readable: emptyPiece by its size, the encoded
    // dictionaries and m_values by padding appended at their end.
    static constexpr std::size_t copyWidth = 32;
    // What an empty or null cell points at: readable for copyWidth bytes, as every piece is.
    static constexpr char emptyPiece[copyWidth + 1] = "\"\"";
    static constexpr std::size_t longestPlainValue = 128; // numbers, dates: far shorter

    // Borrowed bytes in emptyPiece, an encoded dictionary or m_values, to be used before the next
    // gather(). Within gather() a null `data` marks a value whose place is not known yet.
    struct Piece {
        const char *data = nullptr;
        std::size_t length = 0;
    };
    // The enclosed text of code k runs from offsets[k] to offsets[k + 1]. In CSV a dictionary of a
    // and bc gives the bytes "a""bc" and the offsets 0, 3, 7. Even an empty dictionary leaves one
    // offset, so a text column with a field is told from the others by a non-empty list.
    struct EncodedDictionary {
        std::vector<std::size_t> offsets; // empty for a column that is no text column
        std::string bytes;
    };
    // Not changed after it is built, so the writers of all threads can read one copy without
    // locking.
    struct Encoding {
        std::vector<EncodedDictionary> dictionaries; // per column
        std::size_t rowBound = 0;                    // bytes of a data row at most
    };

    static std::shared_ptr<const Encoding> encodeDictionaries(DelimitedFormat format,
                                                              const std::vector<CellTexts> &texts) {
        auto encoding = std::make_shared<Encoding>();
        encoding->dictionaries.resize(texts.size());
        // Starts with the line end and room for the spill of the last fixed copy: 2 + 32 = 34
        // bytes.
        encoding->rowBound = lineEnd.size() + copyWidth;
        for (std::size_t index = 0; index < texts.size(); ++index) {
            const CellTexts &cells = texts[index];
            EncodedDictionary &encoded = encoding->dictionaries[index];
            // A plain value of 128 bytes, with every byte doubled as a quote and two enclosing
            // quotes, takes 258. Text columns start from this figure too and raise it when a
            // dictionary entry is longer.
            std::size_t longest = 2 * longestPlainValue + 2;
            if (cells.type() == ColumnType::Text && cells.field()) {
                const StringDictionary &dictionary = cells.field()->dictionary();
                encoded.offsets.reserve(dictionary.size() + 1);
                encoded.offsets.push_back(0);
                for (std::uint32_t code = 0; code < dictionary.size(); ++code) {
                    const std::size_t start = encoded.bytes.size();
                    format.appendValue(encoded.bytes, dictionary.at(code), true);
                    longest = std::max(longest, encoded.bytes.size() - start);
                    encoded.offsets.push_back(encoded.bytes.size());
                }
                // Lets the fixed copy read 32 bytes from the start of the last entry without
                // leaving the string.
                encoded.bytes.append(copyWidth, '\0');
            }
            // The extra byte is the separator. Three columns without longer texts give 34 + 3 *
            // 259 = 811.
            encoding->rowBound += longest + 1;
        }
        return encoding;
    }

    // Fills m_pieces[column * blockRows + row] for the rows of one block.
    void gather(const std::uint32_t *rows, std::size_t count) {
        const Piece nullPiece{emptyPiece,
                              m_format.quoting == DelimitedFormat::Quoting::Text ? 2u : 0u};
        const std::vector<EncodedDictionary> &encodedColumns = m_encoding->dictionaries;
        // Invalidates the pieces of the previous block, whose lines must already be copied out.
        m_values.clear();
        m_valueOffsets.clear();
        for (std::size_t column = 0; column < m_texts.size(); ++column) {
            CellTexts &cells = m_texts[column];
            const EncodedDictionary &encoded = encodedColumns[column];
            Piece *pieces = m_pieces.data() + column * blockRows;
            const Column *field = cells.field();
            for (std::size_t index = 0; index < count; ++index) {
                const std::size_t row = rows[index];
                // Nulls are sorted out first because CellTexts::text() takes non-null cells only.
                // They point at emptyPiece, so the second pass does not take them for unplaced
                // values.
                if (!field || field->isNull(row)) {
                    pieces[index] = nullPiece;
                } else if (!encoded.offsets.empty()) {
                    const std::uint32_t code = field->textCode(row);
                    const std::size_t begin = encoded.offsets[code];
                    pieces[index]
                        = {encoded.bytes.data() + begin, encoded.offsets[code + 1] - begin};
                } else {
                    // Placed once every value of the block is in m_values, which may still move.
                    const std::size_t begin = m_values.size();
                    // The view from text() ends with the next call, so its bytes are appended at
                    // once.
                    m_format.appendValue(m_values, cells.text(row), cells.isText());
                    pieces[index] = {nullptr, m_values.size() - begin};
                    m_valueOffsets.push_back(begin);
                }
            }
        }
        // Must come before any pointer into m_values is taken, since this append can still move
        // the string.
        m_values.append(copyWidth, '\0');
        // Walks the offsets in the order they were pushed, by column and then by row. A number
        // column showing 12, null, 7 has lengths 2, 0, 1 in CSV but only two offsets, 0 and 2,
        // because the null pushed none.
        std::size_t next = 0;
        for (std::size_t column = 0; column < m_texts.size(); ++column) {
            if (!encodedColumns[column].offsets.empty())
                continue;
            Piece *pieces = m_pieces.data() + column * blockRows;
            for (std::size_t index = 0; index < count; ++index) {
                if (!pieces[index].data)
                    pieces[index].data = m_values.data() + m_valueOffsets[next++];
            }
        }
    }

    // A row longer than a quarter of the file's buffer (a grid of very long texts).
    void writeLongRow(const Piece *pieces) {
        // Gives the same bytes as the fast path, but copies each piece at its exact length and
        // needs no reservation for the whole row.
        for (std::size_t column = 0; column < m_texts.size(); ++column) {
            if (column > 0)
                m_sink.append(std::string_view(&m_format.separator, 1));
            const Piece &piece = pieces[column * blockRows];
            m_sink.append(std::string_view(piece.data, piece.length));
        }
        m_sink.append(lineEnd);
    }

    ByteSink &m_sink;
    DelimitedFormat m_format;
    // A copy per writer, so that helpers do not write into each other's text caches.
    std::vector<CellTexts> m_texts;
    std::shared_ptr<const Encoding> m_encoding;
    std::string m_line;
    std::vector<Piece> m_pieces;
    std::string m_values;
    std::vector<std::size_t> m_valueOffsets;
};

GridExportResult toDelimited(const GridEngine &engine, const QString &fileName,
                             DelimitedFormat format, ExportProgress *progress) {
    // The tab-separated form gets the csv extension as well.
    GridExportResult result{ExportOutcome::Written, withExportExtension(fileName, u"csv")};
    const std::vector<int> &visible = engine.visibleColumns();
    std::vector<CellTexts> texts = columnTexts(engine);
    const ExpandedLines lines(engine);
    ProgressTicker ticker(progress, lines.lineCount());

    OutputFile file(result.fileName);
    FileSink fileSink(file);
    DelimitedWriter writer(fileSink, format, texts);
    // Goes straight to the file and has to precede the header line, which reaches the file only at
    // endLine().
    file.append(utf8ByteOrderMark);
    for (std::size_t index = 0; index < visible.size(); ++index)
        writer.value(index, engine.column(visible[index]).headerText(), true);
    writer.endLine();

    // Group lines and data rows already passed on, matching the ticker's total; the header and the
    // grid's footer are in neither.
    std::size_t written = 0;
    const auto line = [&](const DisplayRow &line) {
        // Reports the lines before this one, so a refusal leaves the line unwritten.
        if (!ticker.tick(written++))
            return false;
        if (line.kind == DisplayRow::Kind::GroupHeader) {
            for (std::size_t index = 0; index < visible.size(); ++index) {
                if (index == 0)
                    writer.value(index, engine.groupText(line.group, GridEngine::TextUse::Exported),
                                 true);
                else
                    writer.value(index, std::nullopt, false);
            }
        } else {
            // Summaries are passed as plain values: CSV encloses one only when it holds the
            // separator or a line break, and it gets no apostrophe.
            for (std::size_t index = 0; index < visible.size(); ++index)
                writer.value(index,
                             engine.groupFooterText(line.group, visible[index],
                                                    GridEngine::TextUse::Exported),
                             false);
        }
        writer.endLine();
        return true;
    };
    // Long runs of data rows are formatted by helper threads, a slice each, while this thread
    // writes the slices of the round before, in order; between two rounds progress is reported
    // and Cancel looked at. The call still returns only when the file is complete.
    const std::size_t helpers = std::min<std::size_t>(
        maximumHelperThreads, std::max(1u, std::thread::hardware_concurrency()));
    struct Round {
        std::vector<MemorySink> sinks;
        std::vector<DelimitedWriter> writers;
        // Declared after the sinks and writers so that it is destroyed before them: a future from
        // std::async waits for its thread, so no helper outlives what it uses when an exception
        // leaves the function.
        std::vector<std::future<void>> formatted;
        std::size_t slices = 0;
    };
    std::array<Round, 2> rounds;
    const auto run = [&](const std::uint32_t *rows, std::size_t count, const DisplayRow &) {
        // Below 16,384 rows, or with a single helper, rows are formatted straight into the file's
        // buffer, in slices only so that Cancel is looked at in between.
        if (count < 2 * helperSlice || helpers < 2) {
            for (std::size_t start = 0; start < count; start += helperSlice) {
                const std::size_t length = std::min(helperSlice, count - start);
                if (!ticker.advance(written, length))
                    return false;
                writer.dataRows(rows + start, length);
                written += length;
            }
            return true;
        }
        // Starts the helpers for the next rows from `start` and returns the row after the last one
        // taken. The round must be finished before it is launched again, as its sinks and writers
        // are reused.
        const auto launch = [&](Round &round, std::size_t start) {
            if (round.writers.empty()) {
                // The sinks get their final number before the writers take references to them;
                // resizing later would leave those references dangling.
                round.sinks.resize(helpers);
                for (MemorySink &sink : round.sinks)
                    round.writers.emplace_back(writer, sink);
            }
            round.formatted.clear();
            // Rounds up, so a short rest gets a slice of its own. With 100,000 rows and four
            // helpers, three rounds take 32,768 rows each and the fourth has one slice of 1,696.
            round.slices = std::min(helpers, (count - start + helperSlice - 1) / helperSlice);
            for (std::size_t slice = 0; slice < round.slices; ++slice) {
                const std::size_t first = start + slice * helperSlice;
                const std::size_t length = std::min(helperSlice, count - first);
                DelimitedWriter &helper = round.writers[slice];
                // The helper is captured by reference, which holds because all writers of the
                // round exist before the first thread starts and the vector does not grow
                // afterwards.
                round.formatted.push_back(
                    std::async(std::launch::async, [&helper, rows, first, length] {
                        helper.dataRows(rows + first, length);
                    }));
            }
            return std::min(count, start + round.slices * helperSlice);
        };
        const auto finish = [&](Round &round) {
            for (std::size_t slice = 0; slice < round.slices; ++slice) {
                // Waits for the slice and rethrows here what its thread threw. Going by slice
                // number keeps the rows in order, whichever helper ends first.
                round.formatted[slice].get();
                file.append(round.sinks[slice].bytes());
                round.sinks[slice].clear();
            }
        };
        std::size_t launchedEnd = launch(rounds[0], 0);
        std::size_t pendingRows = launchedEnd;
        // The rounds swap roles on each turn: the pending one is written while the other formats
        // the rows after it.
        for (std::size_t current = 0;; current = 1 - current) {
            Round &pending = rounds[current];
            std::size_t followingRows = 0;
            if (launchedEnd < count) {
                if (!ticker.advance(written, pendingRows)) {
                    // Cancelled: the slices under way end, nothing more is written.
                    for (std::future<void> &slice : pending.formatted)
                        slice.wait();
                    // No other helpers can be running: the other round was finished on the turn
                    // before or has not been launched in this run.
                    return false;
                }
                // Launched before the pending round is written, so that formatting and writing
                // overlap.
                const std::size_t end = launch(rounds[1 - current], launchedEnd);
                followingRows = end - launchedEnd;
                launchedEnd = end;
            }
            finish(pending);
            written += pendingRows;
            // Nothing was launched on this turn, so the round just written was the last.
            if (followingRows == 0)
                return true;
            pendingRows = followingRows;
        }
    };
    const bool complete = ticker.start() && lines.forEachRun(line, run);
    // finish() reports the full total and is the last chance to cancel; the footer and the commit
    // follow without another question.
    if (!complete || !ticker.finish()) {
        file.cancel();
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    if (lines.hasFooter()) {
        for (std::size_t index = 0; index < visible.size(); ++index)
            writer.value(index, engine.footerText(visible[index], GridEngine::TextUse::Exported),
                         false);
        writer.endLine();
    }
    file.commit();
    return result;
}

// Writes one part of `book` from slices rendered and deflated on `threads` workers while this
// thread writes them in order; `proceed(index)` is asked before slice `index` is written and
// stops the part (and the workers, at once) by returning false.
template<typename Proceed>
bool writePart(XlsxWorkbook &book, std::string_view part, std::uint64_t largestSize,
               std::size_t sliceCount, unsigned threads, OrderedSlices::Render render,
               Proceed &&proceed) {
    // Workers may call `render` for several slices at once, so what it captures has to bear shared
    // use. Leaving the function early destroys this object, which is how a refusal stops them.
    OrderedSlices slices(sliceCount, threads, std::move(render));
    book.beginPart(part, largestSize);
    for (std::size_t index = 0; index < sliceCount; ++index) {
        // A refusal leaves the part without its end, so the caller must cancel the book and not
        // commit it.
        if (!proceed(index))
            return false;
        book.appendPiece(slices.next());
    }
    book.endPart();
    return true;
}

} // namespace

GridExportResult toCsv(const GridEngine &engine, const QString &fileName, char separator,
                       ExportProgress *progress, FormulaTexts formulaTexts) {
    return toDelimited(engine, fileName, DelimitedFormat::csv(separator, formulaTexts), progress);
}

GridExportResult toText(const GridEngine &engine, const QString &fileName, ExportProgress *progress,
                        FormulaTexts formulaTexts) {
    return toDelimited(engine, fileName, DelimitedFormat::text(formulaTexts), progress);
}

GridExportResult toXlsx(const GridEngine &engine, const QString &fileName, ExportProgress *progress,
                        unsigned threads) {
    GridExportResult result{ExportOutcome::Written, withExportExtension(fileName, u"xlsx")};
    const std::vector<int> &visible = engine.visibleColumns();
    const ExpandedLines lines(engine);
    // The header line, the expanded lines and the footer if there is one: 10 lines with a footer
    // take 12 rows.
    const std::size_t rowCount = 1 + lines.lineCount() + (lines.hasFooter() ? 1 : 0);
    // Both limits are checked before the workbook is created, so a grid that is too large fails
    // without starting a file.
    if (rowCount > xlsx::maximumRows)
        throw ExportError(QStringLiteral("Cannot write file \"%1\". The grid has %2 lines; a "
                                         "worksheet holds at most %3.")
                              .arg(result.fileName)
                              .arg(rowCount)
                              .arg(xlsx::maximumRows)
                              .toStdString());
    if (visible.size() > xlsx::maximumColumns)
        throw ExportError(QStringLiteral("Cannot write file \"%1\". The grid has %2 columns; a "
                                         "worksheet holds at most %3.")
                              .arg(result.fileName)
                              .arg(visible.size())
                              .arg(xlsx::maximumColumns)
                              .toStdString());
    ProgressTicker ticker(progress, lines.lineCount());
    XlsxWorkbook book(result.fileName);
    // Asked before the sheet is set up, so an early Cancel skips that work.
    if (!ticker.start()) {
        book.cancel();
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    // The sheet is built with this object and the second part is written from it, so it is
    // declared first and outlives both.
    xlsx::SharedStrings strings;
    const XlsxSheet sheet(engine, strings);
    // hardware_concurrency() may return 0 when the number is unknown, hence the lower limit of 1.
    // A number given by the caller is used as it is.
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, maximumXlsxThreads);
    std::size_t written = 0;
    const bool sheetWritten = writePart(
        book, XlsxWorkbook::sheetPart, sheet.sizeBound(), sheet.sliceCount(), threads,
        [&sheet](std::size_t index, std::string &out) { sheet.renderSlice(index, out); },
        [&](std::size_t index) {
            // Progress counts lines while the work is cut into slices, so each slice is asked how
            // many lines it holds.
            const std::size_t sliceLines = sheet.sliceLines(index);
            const bool proceed = ticker.advance(written, sliceLines);
            written += sliceLines;
            return proceed;
        });
    // Computed after the sheet part. 40,000 strings make three slices, the last with 7,232; no
    // strings still make one, so that the start and end of the part are written.
    const std::size_t stringSlices
        = std::max<std::size_t>(1, (strings.size() + stringsPerSlice - 1) / stringsPerSlice);
    const bool complete
        = sheetWritten
          && writePart(
              book, XlsxWorkbook::sharedStringsPart, strings.sizeBound(), stringSlices, threads,
              [&](std::size_t index, std::string &out) {
                  // The first slice carries the opening of the part and the last its end; a single
                  // slice carries both.
                  if (index == 0)
                      out.append(xlsx::SharedStrings::partStart());
                  strings.appendItems(out, index * stringsPerSlice,
                                      std::min(strings.size(), (index + 1) * stringsPerSlice));
                  if (index + 1 == stringSlices)
                      out.append(xlsx::SharedStrings::partEnd());
              },
              [](std::size_t) { return true; })
          && ticker.finish();
    if (!complete) {
        book.cancel();
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    // Reached only when both parts are complete and the final progress report was not refused.
    book.commit();
    return result;
}

} // namespace toolkit::grid::grid_export
