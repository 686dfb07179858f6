/*
 * Collects the texts as views whose position in m_texts is the number a cell refers to, and writes
 * them out as items in that order. Owned texts live in a deque because its push_back leaves
 * earlier strings where they are, so views of them stay valid.
 */
#include "SharedStrings.h"

#include "SheetXml.h"

namespace toolkit::grid::xlsx {

std::uint32_t SharedStrings::addBorrowed(std::string_view text) {
    m_texts.push_back(text);
    return static_cast<std::uint32_t>(m_texts.size() - 1);
}

std::uint32_t SharedStrings::add(std::string text) {
    m_owned.push_back(std::move(text));
    return addBorrowed(m_owned.back());
}

void SharedStrings::appendItems(std::string &out, std::size_t first, std::size_t last) const {
    for (std::size_t index = first; index < last; ++index) {
        out.append("<si>");
        appendTextElement(out, cutToCell(m_texts[index]));
        out.append("</si>");
    }
}

std::uint64_t SharedStrings::sizeBound() const {
    // An item's markup, and its text with every byte escaped at worst (_xHHHH_).
    std::uint64_t bound = partStart().size() + partEnd().size();
    // The item's tags take at most 37 bytes, within the 48; a carriage return becomes _x000D_,
    // seven bytes for one.
    for (const std::string_view text : m_texts)
        bound += 48 + 7 * cutToCell(text).size();
    return bound;
}

std::string_view SharedStrings::partStart() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
}

std::string_view SharedStrings::partEnd() {
    return "</sst>";
}

} // namespace toolkit::grid::xlsx
