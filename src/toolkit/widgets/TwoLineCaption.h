#pragma once

class QPushButton;

namespace toolkit {

// Shows the caption of `button` on two lines, broken at the blank that makes the button
// narrowest, as a caption too long for one line is laid out. The button's text stays as it is.
// Owned by the button.
void wrapCaptionOnTwoLines(QPushButton *button);

} // namespace toolkit
