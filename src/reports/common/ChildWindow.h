#pragma once

#include <QSize>

class QWidget;

namespace reports {

// What the windows an analysis window opens (the document's postings, the chart) share: they
// open whole on the screen, beside the analysis window where there is room, and Esc or Ctrl+W
// closes them.

// Gives `window` the size `wanted`, or as much of it as the screen of `anchor` holds with the
// window's frame, and puts it right of `anchor`, else left of it (narrower, down to half the
// width wanted, where the room beside is less), else over its right side; always whole on
// that screen.
void placeBeside(QWidget &window, const QWidget &anchor, const QSize &wanted);

// Esc that no control of `window` takes, and Ctrl+W anywhere in it, close the window.
void closeOnEscapeAndCtrlW(QWidget &window);

} // namespace reports
