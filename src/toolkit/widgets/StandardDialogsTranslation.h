#pragma once

namespace toolkit {

// Puts Qt's own texts (the buttons of message boxes, the save dialog's labels, a line edit's
// menu) in Romanian, whatever the locale, as the program's own texts are. Qt's Romanian
// translation is used where the system has one; Debian ships none for Qt 6, so the program
// carries its own for the texts it shows. Installed on the running application, which owns
// it. Returns false when neither could be loaded.
bool installRomanianQtTranslation();

} // namespace toolkit
