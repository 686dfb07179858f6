#pragma once

#include "PostingsGenerator.h"

#include <QByteArray>
#include <QLocale>

#include <cstddef>

// What the benchmarks of the grid, its exports and its widgets share: the row count
// (JYR_BENCH_ROWS, 1,000,000 by default), the locale and one generator of postings.
namespace benchdata {

inline std::size_t benchRowCount() {
    static const std::size_t rows = [] {
        const QByteArray value = qgetenv("JYR_BENCH_ROWS");
        return value.isEmpty() ? std::size_t(1'000'000) : std::size_t(value.toULongLong());
    }();
    return rows;
}

inline QLocale romanian() {
    return QLocale(QLocale::Romanian, QLocale::Romania);
}

inline const PostingsGenerator &sharedGenerator() {
    static const PostingsGenerator instance;
    return instance;
}

} // namespace benchdata
