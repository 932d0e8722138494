#pragma once

#include "wall/wall_state.h"

#include <QMainWindow>

class Panel;
class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class Taide;
class Tcahier;
class Tlentille_form;

// The main window: the wall, the details view, the artwork editing tab, the
// calibration and the about tab. The program ends when it closes.
//
// Its handlers are defined in the file of their concern; this header is the map.
class Tnexpo : public QMainWindow
{
    Q_OBJECT

public:
    Tnexpo();

    // The windows its commands show; they are made after the main window.
    void set_secondary_windows(Tlentille_form *lentille_form, Taide *aide, Tcahier *cahier);

    // The wall list, its numbering, the calibration and the wall colour.
    etat_mur mur;

    // Menu bar.
    QMenuBar *JvMainMenu1;
    QMenu *Chargerunmur1;
    QAction *Chargerunmur2;
    QAction *Enregistrerlemur1;
    QAction *Exporterunmur1;
    QAction *Aide1;

    // Tabs, and the pop-up menu of the page control.
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet4;
    QWidget *TabSheet3;
    QWidget *TabSheet2;
    QWidget *TabSheet5;
    QMenu *PopupMenu1;
    QAction *Fichiers1;
    QAction *Chargerunmur3;
    QAction *Enregistrerunmur1;
    QAction *Exporterunmur2;
    QAction *Fermerlapplication1;

    // "Affichage": the wall and its toolbar.
    Panel *ProPanel4;
    Panel *ProPanel5;
    QPushButton *ProButton18;
    QPushButton *ProButton10;

    // "Détails".
    QPushButton *ProButton11;

    // "A propos de".
    QTextEdit *JvRichEdit1;

    // Application shell (nexpo_window.cpp).
    void FormCreate();
    void Aide1Click();
    void ProButton18Click();
    void ProButton11Click();
    void ProButton10Click();
    void Fermerlapplication1Click();

private:
    void make_menu_bar();
    void make_tabs();
    void make_popup_menu();
    void make_wall_tab();
    void make_details_tab();
    void make_about_tab();
    void PageControl1ContextPopup(const QPoint &position);

    Tlentille_form *m_lentille_form = nullptr;
    Taide *m_aide = nullptr;
    Tcahier *m_cahier = nullptr;
};
