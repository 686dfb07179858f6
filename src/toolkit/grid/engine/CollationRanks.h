#pragma once

#include <dataset/DataSet.h>

#include <QLocale>

#include <cstdint>
#include <vector>

namespace toolkit::grid {

// The rank of every distinct value of a dictionary in the locale's collation, ties (texts the
// collation holds equal) broken by their bytes so that equal ranks mean equal texts. The
// collation keys of a large dictionary are made on several threads, each with its own
// collator.
std::vector<std::uint32_t> collationRanks(const StringDictionary &dictionary,
                                          const QLocale &locale);

} // namespace toolkit::grid
