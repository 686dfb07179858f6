#include "CsvFormulaGuard.h"

#include <atomic>

namespace toolkit {

namespace {

// Read by the export threads, set once at start.
std::atomic<bool> guard = false;

} // namespace

bool csvFormulaGuard() {
    return guard.load(std::memory_order_relaxed);
}

void setCsvFormulaGuard(bool on) {
    guard.store(on, std::memory_order_relaxed);
}

} // namespace toolkit
