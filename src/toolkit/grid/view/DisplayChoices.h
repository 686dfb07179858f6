#pragma once

#include <QObject>

namespace toolkit::grid {

// The display choices that every grid of the program follows at once; the program keeps them
// between runs. "Sume cu doua zecimale" (GridEngine::setTwoDecimalAmounts) is off at first.
class DisplayChoices : public QObject {
    Q_OBJECT
public:
    static DisplayChoices &instance();

    bool twoDecimalAmounts() const { return m_twoDecimalAmounts; }
    void setTwoDecimalAmounts(bool on);

signals:
    void twoDecimalAmountsChanged(bool on);

private:
    DisplayChoices() = default;

    bool m_twoDecimalAmounts = false;
};

} // namespace toolkit::grid
