/*
 * Holds one shared object for the program and signals a choice only when its value really changes.
 */
#include "DisplayChoices.h"

namespace toolkit::grid {

DisplayChoices &DisplayChoices::instance() {
    static DisplayChoices choices;
    return choices;
}

void DisplayChoices::setTwoDecimalAmounts(bool on) {
    if (on == m_twoDecimalAmounts)
        return;
    m_twoDecimalAmounts = on;
    emit twoDecimalAmountsChanged(on);
}

} // namespace toolkit::grid
