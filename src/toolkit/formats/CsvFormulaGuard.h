#pragma once

namespace toolkit {

// Whether the grid's CSV and text exports write a text value that a spreadsheet would take for
// a formula (one beginning with "=", "+", "-", "@", a tab or a carriage return) with an
// apostrophe before it. Off unless the settings turn it on: the files then hold the texts
// exactly as the database does.
bool csvFormulaGuard();
void setCsvFormulaGuard(bool on);

} // namespace toolkit
