#pragma once

#include <grid/style/GridStyleSheet.h>

// The two grid style sheets of the program: the one of every analysis grid and account picker,
// and the one of the list of saved grid layouts.
toolkit::GridStyleSheet gridTableViewStyleSheetDevExpress();
toolkit::GridStyleSheet standardJyrStyleSheet();
