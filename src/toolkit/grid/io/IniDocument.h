#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit::grid {

// INI text as the grid writes its layouts: "[section]" lines, each followed by "Key=value"
// lines, nothing else but empty lines between sections. Keys are ASCII letters and digits;
// section names and values are printable ASCII, everything else written as an escape ("\\",
// "\n", "\r", "\t", "\uXXXX" for a UTF-16 code unit), so the file survives any 8-bit code
// page and a value keeps its blanks at both ends. Lines end in LF (CR LF is read too).
class IniDocument {
public:
    struct Section {
        QString name;
        std::vector<std::pair<std::string, QString>> entries;

        // The value of `key`, nullptr when the section has none.
        const QString *find(std::string_view key) const;
    };

    Section &addSection(const QString &name);
    const std::vector<Section> &sections() const { return m_sections; }
    const Section *find(const QString &name) const;

    std::string toText() const;

    // Reads text written by toText(): any other byte sequence, a duplicate section or key, an
    // entry before the first section, throws LayoutError naming the line. Never reads past
    // `text`, whatever it holds.
    static IniDocument parse(std::string_view text);

private:
    std::vector<Section> m_sections;
};

} // namespace toolkit::grid
