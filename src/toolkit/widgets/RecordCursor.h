#pragma once

#include <QtGlobal>

namespace toolkit {

// The order in which a navigator walks the records. A grid walks them as it shows them (sorted,
// filtered, grouped); without a cursor the navigator walks the rows of its data source.
class RecordCursor {
public:
    virtual ~RecordCursor() = default;
    virtual qsizetype recordCount() const = 0;
    // 0-based position of the current record, -1 when there is none.
    virtual qsizetype recordPosition() const = 0;
    virtual void moveToRecord(qsizetype position) = 0;
};

} // namespace toolkit
