#pragma once

class QWidget;
class TfrmLogin;
class TfrmMenuJYR;

// The windows of the run, one of each, as the start-up creates them. A window that this build
// does not have yet stays null, and its menu button does nothing.
struct JyrWindows {
    TfrmMenuJYR *frmMenuJYR = nullptr;
    TfrmLogin *frmLogin = nullptr;
    QWidget *frmGridStyle = nullptr;
    QWidget *frmConts_select = nullptr;
    QWidget *frmConta_select = nullptr;
    QWidget *frmFisaDeContAnalitica = nullptr;
    QWidget *frmAnalizaContabilaDetaliata = nullptr;
    QWidget *frmAnalizaRegistruJurnal = nullptr;
    QWidget *frmAnaliza_Profitabilitate = nullptr;
    QWidget *frmContareDocumente = nullptr;
    QWidget *frmCheltVenPeComenziFaraRegii = nullptr;
    QWidget *frmVerifDecontTurism = nullptr;
    QWidget *frmAnalizaPostcalcul = nullptr;
};

JyrWindows &jyrWindows();

// Shows a window modeless: a hidden one becomes visible, a minimised one is restored, and it
// comes to the front. Nothing for a window that does not exist.
void showModeless(QWidget *window);
