#pragma once

#include <QString>

#include <utility>
#include <vector>

class QWidget;
class TfrmLogin;
class TfrmMenuJYR;

// The windows of the run, one of each, as the start-up creates them.
struct JyrWindows {
    TfrmMenuJYR *frmMenuJYR = nullptr;
    TfrmLogin *frmLogin = nullptr;
    QWidget *frmGridStyle = nullptr;
    QWidget *frmConts_select = nullptr;
    QWidget *frmConta_select = nullptr;
    // The analysis windows, each with the name of the main menu's button that shows it.
    std::vector<std::pair<QString, QWidget *>> analyses;

    // The analysis window that the menu button `menuButton` shows; null when there is none.
    QWidget *analysisWindow(const QString &menuButton) const;
};

JyrWindows &jyrWindows();

// Shows a window modeless: a hidden one becomes visible, a minimised one is restored, and it
// comes to the front. Nothing for a window that does not exist.
void showModeless(QWidget *window);
