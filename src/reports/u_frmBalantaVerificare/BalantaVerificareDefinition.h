#pragma once

#include "AnalysisDefinition.h"

#include <QSize>
#include <QString>

#include <vector>

namespace reports {

// The trial balance: every analytic account with its balance on 1 January, the movements of
// the year before the period and of the period, the total sums and the final balance, debit
// and credit side by side, for whole months of one calendar year.
const AnalysisDefinition &balantaVerificareDefinition();

// The window's form as data, what u_frmBalantaVerificare.ui lays out: the rows of controls
// from top to bottom, each left to right, with their names, kinds and captions.
struct BalantaVerificareForm {
    enum class Kind { Title, Label, DateEdit, Button, LayoutButton, Stretch, Grid, StatusBar };
    struct Control {
        Kind kind;
        QString name = {};
        QString caption = {}; // empty where the definition gives it (title, exports)
        bool bold = false;
    };
    QString windowName;
    QSize size;
    QString menuCaption; // the caption of the menu's button (its name is in the definition)
    int menuPlace = 0;   // its place among the analysis buttons of the menu, from 1
    std::vector<std::vector<Control>> rows;
};
const BalantaVerificareForm &balantaVerificareForm();

} // namespace reports
