#pragma once

#include <dataset/DataSet.h>

#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace toolkit::grid {

// Values under 10^12 hundredths each (Column::holdsWholeHundredths): the sum of this many of
// them stays within 64 bits.
inline constexpr std::size_t rowsSummedInHundredths = 9'000'000;

// Whether `values` values of the column add up exactly, and within 64 bits, as hundredths.
inline bool addsInHundredths(const Column &column, std::size_t values) {
    return column.holdsWholeHundredths() && values <= rowsSummedInHundredths;
}

// The sum, extremes and counts of the values of one summary over some rows. Inline: the sums
// add one value per row.
struct SummaryAccumulator {
    double sum = 0;
    double compensation = 0;     // the rounding errors of sum, so that a million cents add up
    std::int64_t hundredths = 0; // exact: the values of columns that hold whole hundredths
    double minimum = std::numeric_limits<double>::infinity(); // of count > 0 values
    double maximum = -std::numeric_limits<double>::infinity();
    qsizetype count = 0; // non-null values
    qsizetype rows = 0;
    // Without branches: the rows of one group follow each other and the next addition
    // waits only for the sum, not for a guess about which way a comparison went.
    template<bool Extremes = true>
    void add(double value) {
        const double next = sum + value;
        const double taken = next - sum; // the part of value that reached next
        compensation += (sum - (next - taken)) + (value - taken);
        sum = next;
        keep<Extremes>(value);
    }
    // value is a whole number of hundredths (Column::wholeHundredths).
    template<bool Extremes = true>
    void addHundredths(double value) {
        hundredths += Column::hundredthsOf(value);
        keep<Extremes>(value);
    }
    template<bool Extremes>
    void keep(double value) {
        if constexpr (Extremes) {
            minimum = value < minimum ? value : minimum;
            maximum = value > maximum ? value : maximum;
        }
        ++count;
    }
    void merge(const SummaryAccumulator &other) {
        minimum = other.minimum < minimum ? other.minimum : minimum;
        maximum = other.maximum > maximum ? other.maximum : maximum;
        const double next = sum + other.sum;
        compensation += std::fabs(sum) >= std::fabs(other.sum) ? (sum - next) + other.sum
                                                               : (other.sum - next) + sum;
        sum = next;
        compensation += other.compensation;
        hundredths += other.hundredths;
        count += other.count;
        rows += other.rows;
    }
    double total() const {
        const double floating = sum + compensation;
        return hundredths == 0 ? floating : double(hundredths) / 100 + floating;
    }
};

} // namespace toolkit::grid
