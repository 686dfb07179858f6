#pragma once

#include "LayoutStorageOptions.h"

#include <grid/engine/GridLayoutState.h>

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit::grid {

class GridEngine;

// The layout of a grid view as INI text (IniDocument): a section named after the view with
// the counts, then one section per column (display order), sort key, group level, and, when
// the options say so, filter condition and summary item, each named after the view, a dot and
// the part ("cxGrid1DBTableView1.Column0").
namespace layout_storage {

// A real layout weighs a few KB (90 columns with a filter and summaries: about 8 KB). The
// limit leaves room for grids far wider than any analysis has and keeps a forged row of the
// shared layout table from stalling every operator who restores it.
inline constexpr std::size_t maximumSize = std::size_t(256) * 1024;
// Throws LayoutError for a layout of `size` bytes, more than maximumSize: to refuse a stored
// layout before its bytes are fetched.
void expectSize(std::size_t size);

std::string write(const GridLayoutState &state, const QString &viewName,
                  LayoutStorageOptions options);

// What a stored layout gives back: the state, and whether it holds a filter and summaries.
struct StoredLayout {
    GridLayoutState state;
    bool hasFilter = false;
    bool hasSummary = false;
};

// Reads and checks the whole text in time linear in its size. nullopt for an empty text
// (nothing stored); LayoutError for anything that is not a layout of the view `viewName`
// written by write(), and for a text over 256 KB, far more than any real layout weighs. The
// parts the options leave out are checked but not returned (hasFilter/hasSummary false).
std::optional<StoredLayout> read(std::string_view text, const QString &viewName,
                                 LayoutStorageOptions options);

// Stores the layout of `engine` into `fileName`, created anew. Throws ExportError, and
// LayoutError for a layout too large to be restored.
void storeToFile(const GridEngine &engine, const QString &fileName, const QString &viewName,
                 LayoutStorageOptions options);

// Restores the layout stored in `fileName` into `engine`: creates the columns the file has and
// the view lacks, removes those the view has and the file lacks. An empty file leaves the view
// as it is. Leaves the view untouched and throws LayoutError when the file is not a layout this
// grid wrote, ExportError when it cannot be read.
void restoreFromFile(GridEngine &engine, const QString &fileName, const QString &viewName,
                     LayoutStorageOptions options);
// The same from bytes already read.
void restore(GridEngine &engine, std::string_view text, const QString &viewName,
             LayoutStorageOptions options);

} // namespace layout_storage

} // namespace toolkit::grid
