#pragma once

namespace reports {

// The hourglass for the lifetime of the object; the default cursor again afterwards, also when
// the work in between fails. Does nothing without a graphical application (the command line).
// On a search's worker thread the user-interface thread shows and hides it, in that order.
class WaitCursor {
public:
    // `processEvents`: let the pending window messages be handled once, so that the cursor
    // shows and the window repaints before the work starts.
    explicit WaitCursor(bool processEvents = false);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // What the object does at its start and at its end, on the user-interface thread.
    static void show(bool processEvents);
    static void hide();

private:
    enum class Where { Nowhere, Here, ThroughSearch };
    Where m_where = Where::Nowhere;
};

} // namespace reports
