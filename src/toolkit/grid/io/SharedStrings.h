#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::grid::xlsx {

// The shared strings table of a workbook, numbered in the order the texts are added (each
// cut to what a cell holds when written). A column's texts come from its dictionary, distinct
// already, and are borrowed rather than copied: a million-row export uses hundreds of
// thousands of them. The same text in two columns is simply listed twice, as the format allows.
class SharedStrings {
public:
    // `text` must stay unchanged until the table is written.
    std::uint32_t addBorrowed(std::string_view text);
    std::uint32_t add(std::string text);

    std::size_t size() const { return m_texts.size(); }
    // What the part's XML takes at most.
    std::uint64_t sizeBound() const;
    // The <si> items of the texts [first, last), for the table's part in slices.
    void appendItems(std::string &out, std::size_t first, std::size_t last) const;
    static std::string_view partStart();
    static std::string_view partEnd();

private:
    std::vector<std::string_view> m_texts;
    std::deque<std::string> m_owned;
};

} // namespace toolkit::grid::xlsx
