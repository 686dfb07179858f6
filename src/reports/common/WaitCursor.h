#pragma once

namespace reports {

// The hourglass for the lifetime of the object; the default cursor again afterwards, also when
// the work in between fails. Does nothing without a graphical application (the command line).
class WaitCursor {
public:
    // `processEvents`: let the pending window messages be handled once, so that the cursor
    // shows and the window repaints before the work starts.
    explicit WaitCursor(bool processEvents = false);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_active = false;
};

} // namespace reports
