/*
 * Joins finished PDFs as bytes: parse() finds each document's objects through its cross-reference
 * table, and joinPdfDocuments() copies them with their object numbers shifted and their streams
 * untouched. The documents are all parsed before the first byte goes out, so the totals are known
 * and a document that parse() refuses leaves `out` as it was. Two objects follow the copied ones,
 * the common page tree root and the properties. The new table comes last, since it needs the
 * offset of each object written.
 */
#include "PdfJoin.h"

#include <grid/io/ExportError.h>
#include <grid/io/OutputFile.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace toolkit::grid {

namespace {

constexpr std::size_t xrefEntrySize = 20; // "0000000015 00000 n \n"

[[noreturn]] void unreadable(const char *what) {
    throw ExportError(std::string("Cannot join the parts of the PDF: ") + what + ".");
}

// The number after `key` in `text` ("/Root 2 0 R" for "/Root"), from `from` on.
std::size_t numberAfter(std::string_view text, std::string_view key, std::size_t from = 0) {
    const std::size_t at = text.find(key, from);
    if (at == std::string_view::npos)
        unreadable("a key is missing");
    std::size_t begin = at + key.size();
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\n'))
        ++begin;
    std::size_t value = 0;
    const auto [end, error]
        = std::from_chars(text.data() + begin, text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + begin)
        unreadable("a number is missing");
    return value;
}

struct Object {
    std::size_t number = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct Document {
    // A view into the caller's byte array, which has to live as long as this Document.
    std::string_view bytes;
    std::vector<Object> objects; // in the order they stand
    std::size_t size = 0;        // of the cross-reference table: the highest number + 1
    std::size_t info = 0;
    std::size_t root = 0;
    std::size_t pages = 0;
    std::size_t pageCount = 0;
};

Document parse(std::string_view bytes) {
    Document document;
    document.bytes = bytes;
    // Searched from the end, because a stream may hold the same word by chance.
    const std::size_t start = bytes.rfind("startxref");
    if (start == std::string_view::npos)
        unreadable("no cross-reference table");
    const std::size_t xref = numberAfter(bytes, "startxref", start);
    if (bytes.substr(xref, 7) != "xref\n0 ")
        unreadable("the cross-reference table is not a single section");
    document.size = numberAfter(bytes, "xref\n0", xref);
    // With the table at 900 and "0 12" as its second line, that line ends at 909, so the entries
    // begin at 910 and, being 12 times 20 bytes, end at 1150.
    const std::size_t entries = bytes.find('\n', xref + 5) + 1;
    if (entries + document.size * xrefEntrySize > bytes.size())
        unreadable("the cross-reference table is cut short");
    // Number 0 heads the list of free numbers and is no object, so a table of size 12 describes
    // objects 1 to 11 at most.
    for (std::size_t number = 1; number < document.size; ++number) {
        const std::string_view entry
            = bytes.substr(entries + number * xrefEntrySize, xrefEntrySize);
        if (entry[17] != 'n')
            continue;
        std::size_t offset = 0;
        std::from_chars(entry.data(), entry.data() + 10, offset);
        document.objects.push_back({number, offset, 0});
    }
    // The table says where an object begins but not where it ends, so the next beginning in file
    // order bounds it. Objects 1 at 15, 3 at 80 and 2 at 200, with the table at 350, give object 3
    // the bytes 80 to 199 and object 2 the bytes 200 to 349.
    std::sort(document.objects.begin(), document.objects.end(),
              [](const Object &left, const Object &right) { return left.begin < right.begin; });
    for (std::size_t index = 0; index < document.objects.size(); ++index)
        document.objects[index].end
            = index + 1 < document.objects.size() ? document.objects[index + 1].begin : xref;
    const std::string_view trailer = bytes.substr(entries + document.size * xrefEntrySize);
    document.info = numberAfter(trailer, "/Info");
    document.root = numberAfter(trailer, "/Root");
    const auto objectText = [&](std::size_t number) {
        for (const Object &object : document.objects) {
            if (object.number == number)
                return bytes.substr(object.begin, object.end - object.begin);
        }
        unreadable("an object is missing");
    };
    document.pages = numberAfter(objectText(document.root), "/Pages");
    document.pageCount = numberAfter(objectText(document.pages), "/Count");
    return document;
}

// `head` with every object number ("12 0 R", "12 0 obj") raised by `base`.
std::string renumbered(std::string_view head, std::size_t base) {
    std::string out;
    out.reserve(head.size() + 16);
    std::size_t index = 0;
    while (index < head.size()) {
        const char character = head[index];
        // A digit opens a number only after a space, a line break or an opening bracket, so the
        // name in "/F12 12 0 R" stays and, with a base of 20, the result is "/F12 32 0 R".
        const bool starts = character >= '0' && character <= '9'
                            && (index == 0 || head[index - 1] == ' ' || head[index - 1] == '\n'
                                || head[index - 1] == '[' || head[index - 1] == '<');
        if (!starts) {
            out.push_back(character);
            ++index;
            continue;
        }
        std::size_t end = index;
        while (end < head.size() && head[end] >= '0' && head[end] <= '9')
            ++end;
        const std::string_view rest = head.substr(end);
        // Only a number followed by generation 0 and R or obj is an object number; others, as in
        // "/Length 57", are copied as they are.
        if (rest.starts_with(" 0 R") || rest.starts_with(" 0 obj")) {
            std::size_t number = 0;
            std::from_chars(head.data() + index, head.data() + end, number);
            out.append(std::to_string(number + base));
        } else {
            out.append(head.substr(index, end - index));
        }
        index = end;
    }
    return out;
}

// A text string of the PDF: UTF-16BE with its byte order mark, in hexadecimal.
std::string pdfText(const QString &text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(digits[(unit >> shift) & 0xF]);
    }
    out.push_back('>');
    return out;
}

} // namespace

void joinPdfDocuments(const std::vector<QByteArray> &documents, OutputFile &out,
                      const PdfInfo &info) {
    if (documents.empty())
        unreadable("there is none");
    std::vector<Document> parsed;
    std::vector<std::size_t> bases;
    std::size_t next = 0; // object numbers used so far
    for (const QByteArray &bytes : documents) {
        parsed.push_back(parse(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
        bases.push_back(next);
        // The size counts number 0, which is not carried over. Sizes 12 and 8 give the bases 0 and
        // 11, then 19 for the new root and 20 for the properties.
        next += parsed.back().size - 1;
    }
    const std::size_t root = next + 1;
    const std::size_t infoObject = root + 1;
    // A 0 left here marks a number that no object took; the table lists it as free.
    std::vector<std::size_t> offsets(infoObject + 1, 0);
    // `out` may hold bytes already, while a PDF's offsets count from its own first byte.
    const std::size_t start = out.size();
    const Document &first = parsed.front();
    // The lines before the first object open the joined file. parse() has thrown on a document
    // without objects, so front() exists.
    out.append(first.bytes.substr(0, first.objects.front().begin));
    std::size_t pageCount = 0;
    std::string kids;
    for (std::size_t part = 0; part < parsed.size(); ++part) {
        const Document &document = parsed[part];
        const std::size_t base = bases[part];
        pageCount += document.pageCount;
        kids += std::to_string(document.pages + base) + " 0 R\n";
        for (const Object &object : document.objects) {
            const std::string_view bytes
                = document.bytes.substr(object.begin, object.end - object.begin);
            // A stream's bytes stay as they are; only the dictionary before them is read.
            const std::size_t stream = bytes.find("stream\n");
            // The 7 characters of the keyword and its line break stay in the head, so the rest
            // starts at the stream's first byte.
            const std::size_t headLength
                = stream == std::string_view::npos ? bytes.size() : stream + 7;
            std::string head = renumbered(bytes.substr(0, headLength), base);
            // The root of a document's page tree is now a child of the new root, and a page tree
            // node below the top has to name its parent.
            if (object.number == document.pages) {
                const std::size_t dictionary = head.find("<<");
                if (dictionary == std::string::npos)
                    unreadable("a page tree is no dictionary");
                head.insert(dictionary + 2, "\n/Parent " + std::to_string(root) + " 0 R");
            } else if (part == 0 && object.number == document.root) {
                // Part 0 has base 0, so its numbers read the same after renumbering. Later
                // catalogs are copied too, but the trailer names only this one.
                const std::string pages = "/Pages " + std::to_string(document.pages) + " 0 R";
                const std::size_t at = head.find(pages);
                if (at == std::string::npos)
                    unreadable("the catalog names no page tree");
                head.replace(at, pages.size(), "/Pages " + std::to_string(root) + " 0 R");
            }
            offsets[object.number + base] = out.size() - start;
            out.append(head);
            out.append(bytes.substr(headLength));
        }
    }
    offsets[root] = out.size() - start;
    out.append(std::to_string(root) + " 0 obj\n<<\n/Type /Pages\n/Kids [\n" + kids + "]\n/Count "
               + std::to_string(pageCount) + "\n>>\nendobj\n");
    offsets[infoObject] = out.size() - start;
    out.append(std::to_string(infoObject) + " 0 obj\n<<\n/Title " + pdfText(info.title)
               + "\n/Author " + pdfText(info.author) + "\n/Creator " + pdfText(info.creator)
               + "\n/Producer " + pdfText(QStringLiteral("Qt " QT_VERSION_STR)) + "\n>>\nendobj\n");
    const std::size_t xref = out.size() - start;
    std::string table = "xref\n0 " + std::to_string(infoObject + 1) + "\n0000000000 65535 f \n";
    for (std::size_t number = 1; number <= infoObject; ++number) {
        if (offsets[number] == 0) {
            table += "0000000000 65535 f \n";
            continue;
        }
        // An entry has ten digits for the offset: 1234 is written as 0000001234, which keeps the
        // entry 20 bytes long.
        const std::string digits = std::to_string(offsets[number]);
        if (digits.size() > 10)
            unreadable("the file is too large for its cross-reference table");
        table += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    table += "trailer\n<<\n/Size " + std::to_string(infoObject + 1) + "\n/Info "
             + std::to_string(infoObject) + " 0 R\n/Root " + std::to_string(first.root)
             + " 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    out.append(table);
}

} // namespace toolkit::grid
