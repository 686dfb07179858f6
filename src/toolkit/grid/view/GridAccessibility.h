#pragma once

namespace toolkit::grid {

// Makes the grid's painted parts readable through the accessibility interface: the footer
// gives its summaries and the group-by box its grouping as their value and description, under
// their accessible names. Once per program; every footer and group-by box calls it.
void installGridAccessibility();

} // namespace toolkit::grid
