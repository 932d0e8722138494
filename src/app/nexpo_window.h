#pragma once

#include "toolkit/dialogs/dialogs.h"
#include "wall/ecran_projecteur.h"
#include "wall/mesures_mur.h"
#include "wall/perspective.h"
#include "wall/wall_state.h"

#include <QMainWindow>
#include <QRegion>
#include <memory>
#include <optional>

class ControlRectangle;
class FormStorage;
class Label;
class Panel;
class PictureControl;
class PictureItem;
class PictureMemory;
class QAction;
class QPainter;
class QCheckBox;
class QComboBox;
class QImage;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class Resizer;
class ResizerItem;
class Shape;
class SpinEdit;
class Taide;
class Tcahier;
class Tlentille_form;
class Tcorrection_perspective;
class Tmur_plein_ecran;
class WallHistory;
class WallScene;
class WallView;

// The main window: the wall, the details view, the artwork editing tab, the
// calibration and the about tab. The program ends when it closes.
//
// Its handlers are defined in the file of their concern; this header is the map.
class Tnexpo : public QMainWindow
{
    Q_OBJECT

public:
    // `settings_path` is the settings file read at the first showing and
    // written at close.
    explicit Tnexpo(const QString &settings_path);
    ~Tnexpo() override;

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
    QAction *Plandaccrochage1;
    QAction *Aide1;

    // "Édition": the wall's changes undone and redone (wall/wall_history.cpp).
    QMenu *Edition1;
    QAction *Annuler1;
    QAction *Retablir1;
    WallHistory *historique_mur = nullptr;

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
    QAction *Plandaccrochage2;
    QAction *Fermerlapplication1;

    // "Affichage": the wall, its toolbar and the selection frame. The wall's pictures are the items
    // of one scene (wall/wall_scene.h), which the tab's view shows in the wall panel, under its
    // toolbar and panels, and the projector's view in full screen.
    WallScene *scene_mur;
    Panel *ProPanel4;
    WallView *vue_mur;
    Panel *ProPanel5;
    QPushButton *ProButton1;
    QPushButton *ProButton5;
    QPushButton *ProButton7;
    QPushButton *ProButton9;
    QPushButton *ProButton12;
    QPushButton *ProButton14;
    QPushButton *ProButton13;
    QCheckBox *CheckBox1;
    QPushButton *ProButton18;
    QPushButton *ProButton10;
    ResizerItem *cyResizer2;
    // Shared with the artwork editing tab: the file chosen here becomes that
    // tab's current picture.
    FileDialog OpenPictureDialog1{FileDialog::Kind::Open};

    // "Détails", and the notice panel on the wall (wall/notice_details.cpp).
    QPushButton *ProButton11;
    Panel *ProPanel7;
    Label *ProLabel1;
    Label *ProLabel2;
    Label *ProLabel3;
    PictureControl *Jvdetails;
    Resizer *cyResizer3;

    // "Parametrer des images" (artwork/artwork_tab.cpp).
    QPushButton *ProButton2;
    PictureControl *JvImage2b;
    Panel *ProPanel6;
    SpinEdit *SpinEdit1;
    SpinEdit *SpinEdit2;
    QLineEdit *titre;
    QLineEdit *artiste;
    QLineEdit *technique;
    QLineEdit *date_;
    QLineEdit *localisation;
    QPushButton *ProButton3;

    // Wall files, the transportable export and the picture export (wallfiles/).
    // Shared by "Sauver le mur" and the picture export.
    FileDialog JvSaveDialog1{FileDialog::Kind::Save};
    FileDialog JvOpenDialog1{FileDialog::Kind::Open};
    FileDialog JvSaveDialog2{FileDialog::Kind::Save}; // the hanging plan's
    Panel *ProPanel8;
    Label *ProLabel7;
    QLineEdit *Edit1;
    QCheckBox *CheckBox2;
    QPushButton *ProButton15;
    Label *ProLabel8;
    QPushButton *ProButton16;
    QPushButton *ProButton17;

    // "Calibrage".
    Panel *ProPanel2;
    Label *Label6;
    Label *Label7;
    QLineEdit *Edit5;
    Label *Label8;
    QLineEdit *Edit6;
    Label *Label9;
    QPushButton *ProButton6;
    Panel *ProPanel1;
    Label *Label3;
    Label *Label2;
    QLineEdit *Edit2;
    Label *Label10;
    Panel *ProPanel3;
    Label *Label1;
    QPushButton *ProButton4;
    QPushButton *ProButton8;
    Shape *JvShape1;
    Resizer *cyResizer1;
    ColorDialog JvColorDialog1;

    // "A propos de".
    QTextEdit *JvRichEdit1;

    // The projector's screen (on "Calibrage"), the full-screen wall and the calibration check,
    // in the menu "Projection" and the pop-up menu (wall/projection.cpp).
    QMenu *Projection1;
    QAction *Murpleinecran1;
    QAction *Vuedensemble1; // the whole projection area on the tab, scaled to fit it
    QAction *Rectangledecontrole1;
    QAction *Mesures1 = nullptr; // the selected picture's distances on the tab (wall/wall_measures.cpp)
    Panel *ProPanel9;
    Label *Label11;
    QComboBox *ComboBox1;
    Label *ou_est_le_mur; // on "Affichage" while the wall is also full screen
    Tmur_plein_ecran *mur_plein_ecran;
    ControlRectangle *RectangleControle = nullptr;
    // The user's choice, kept in the settings file; the primary screen stands in for it while
    // that screen is not connected.
    choix_ecran ecran_souhaite;
    // The perspective correction, kept in the settings file, for the screen it was made on
    // (wall/perspective_commands.cpp).
    QAction *Correctiondeperspective1;
    Tcorrection_perspective *correction_form;
    Label *Label13; // on "Calibrage": whether the correction applies to the projector's screen
    std::optional<correction_perspective> correction;

    // Application shell (nexpo_window.cpp).
    void FormCreate();
    void Aide1Click();
    void ProButton18Click();
    void ProButton11Click();
    void ProButton10Click();
    void Fermerlapplication1Click();

    // Undo and redo (wall/wall_history.cpp).
    void Annuler1Click();
    void Retablir1Click();

    // The distances of the selected picture while "Mesures" is on (wall/wall_measures.cpp), or
    // none; the same as a screen reader reads them, or nothing.
    std::optional<mesures_image> mesures_de_la_selection() const;
    QString texte_des_mesures() const;

    // The wall (wall/wall_view.cpp).
    void ajoute_image(qint32 left, qint32 top, qint32 width, qint32 height, qint32 &counter,
                      const QString &path);
    // What placing a picture tells once it stands: that its file cannot be read and the damage
    // of a file read in part, as "Ajouter " does; that it cannot be read only; or nothing.
    enum class avis_image
    {
        lecture_et_dommages,
        lecture,
        aucun
    };
    // ajoute_image, telling what `avis` says: its file read through the cache of shown pictures
    // at the picture's size, off the window's thread, which paints meanwhile.
    PictureItem *place_et_lit(qint32 left, qint32 top, qint32 width, qint32 height, qint32 &counter,
                              const QString &path, avis_image avis);
    // ajoute_image before its picture is shown: the picture placed on the wall, named and
    // numbered, and the counter advanced; it stays see-through until montre_image gives it its
    // pixels.
    PictureItem *pose_image(qint32 left, qint32 top, qint32 width, qint32 height, qint32 &counter);
    // Gives `picture`, of the file at `path`, what decode_for_display made of it for its size;
    // `shown` empty when its file could not be read, the place left on the wall with its frame.
    // Why it could not be read is the caller's to tell: "Ajouter " at once, a load in its report.
    void montre_image(PictureItem *picture, const QString &path, const QImage &shown);
    // The parts of the wall that its views show, in the wall's pixels: the tab's, and the
    // projector's while the wall is shown full screen. The pictures there are shown first.
    QRegion parties_visibles_du_mur() const;
    void ProButton1Click();
    void JvImage1Click(PictureItem *picture);
    void jvimage1MouseLeave();
    void CheckBox1Click();
    void ProButton5Click();
    void ProButton12Click();
    // The picture attached to the selection frame, or none.
    PictureItem *selected_picture() const;
    // As a click on `picture` when it is not the selected one already (the selected one lies
    // under its frame); for the keyboard and screen readers.
    void select_picture(PictureItem *picture);
    // The pictures on the wall, in the order they were made.
    QList<PictureItem *> wall_pictures() const;

    // Notice and details (wall/notice_details.cpp).
    void make_details_tab();
    void make_notice_panel();
    void PageControl1Change();
    void ProButton14Click();
    void ProPanel7Click();
    void ProButton7Click();

    // Artwork editing (artwork/artwork_tab.cpp).
    void make_artwork_tab();
    void ProButton2Click();
    void ProButton3Click();

    // Wall files (wallfiles/wall_files.cpp), the transportable export
    // (wallfiles/transport.cpp), the picture export (wallfiles/picture_export.cpp) and the
    // hanging plan (wallfiles/plan_export.cpp).
    void make_export_panel();
    // Puts back the exports that a killed program left half done, as they are noted beside the
    // settings file at `settings_path`, where this window's exports are noted from then on.
    void reprend_exportations(const QString &settings_path);
    // True while "Charger un mur" places its pictures.
    bool chargement_en_cours() const { return m_chargement_en_cours; }
    void Chargerunmur2Click();
    void Enregistrerlemur1Click();
    void Exporterunmur1Click();
    void ProButton13Click();
    void ProButton9Click();
    void Plandaccrochage1Click();
    void ProButton15Click();
    void ProButton16Click();
    void ProButton17Click();

    // Calibration and colours (wall/calibration.cpp).
    void JvShape1Click(QWidget *clicked);
    void JvShape1Resize();
    void TabSheet2Show();
    void ProButton6Click();
    void ProButton4Click();
    void ProButton8Click();

    // The projector's screen, the full-screen wall, the calibration check (wall/projection.cpp).
    ConnectedScreen ecran_projecteur() const;
    void ComboBox1Change(int index);
    void Murpleinecran1Click();
    void Vuedensemble1Click();
    // The overview follows Hauteur and Largeur; while a field holds no size it stays as it is.
    void suit_la_vue_d_ensemble();
    void Rectangledecontrole1Click();
    void RectangleControleClick();
    void suit_le_rectangle();
    // Screens connected, disconnected or changed: the list, the resolution read and the
    // full-screen wall follow.
    void suit_les_ecrans();

    // The perspective correction (wall/perspective_commands.cpp).
    void Correctiondeperspective1Click();
    void correction_formClose(int choix);
    void suit_la_correction();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void make_menu_bar();
    void make_tabs();
    void make_popup_menu();
    // The bound of the cache of shown pictures, in the settings file when the user put it there.
    void garde_la_taille_du_cache();
    void make_wall_tab();
    void make_wall_toolbar();
    void make_calibration_tab();
    void make_about_tab();
    void ouvre_description(const QString &picture);
    void PageControl1ContextPopup(const QPoint &position);
    void montre_details(bool sur_commande);
    void garde_les_commandes_des_details_dessus();
    void lit_resolution();
    void make_projection();
    void make_history();
    void make_measures();
    void dessine_mesures(QPainter &painter) const;
    void oublie_les_mesures();
    void make_screen_choice();
    void make_perspective();
    void montre_mur_plein_ecran();
    // The full-screen wall moves to `ecran`, the wall's tab telling it.
    void remplit_ecran(const ConnectedScreen &ecran);
    void dit_ou_est_le_mur(const ConnectedScreen &ecran);
    void ramene_mur();
    QSize aire_du_projecteur() const;

    std::unique_ptr<FormStorage> FormStorage1;
    bool m_recording = false;
    bool m_chargement_en_cours = false;
    // The bound of the cache as the settings file gave it, written back as it was; empty while
    // the file holds none.
    QString m_taille_du_cache;
    // The file the details view decoded last, as it stood then, and whether it could be read.
    QString m_details_file;
    bool m_details_read = false;
    // Where the details view decodes one picture after another.
    std::shared_ptr<PictureMemory> m_details_memory;
    // The selected picture's measures as computed last, while `m_mesures_a_jour`: a paint of the
    // tab and the screen reader read them there until the selection, a picture, the area or the
    // ruler changes.
    mutable std::optional<mesures_image> m_mesures;
    mutable bool m_mesures_a_jour = false;
    // The notice's going with the picture it tells of.
    QMetaObject::Connection m_notice_suit_l_image;
    // The file the picture export wrote last, in whose folder its dialog opens again.
    QString m_dernier_export;
    // Where the transportable exports note themselves while they may be interrupted.
    QString m_exportations_en_cours;
    // The picture whose description "Ouvrir" could not put in the artwork tab's fields, until
    // the user enters something there: "Enregistrer" does not replace it meanwhile.
    QString m_description_non_lue;
    Tlentille_form *m_lentille_form = nullptr;
    Taide *m_aide = nullptr;
    Tcahier *m_cahier = nullptr;
    // The screens ComboBox1 lists, in its order, and the projector's screen read last.
    QList<ConnectedScreen> m_ecrans_listes;
    ConnectedScreen m_ecran_lu;
    // Where the main window was before it made room for the full-screen wall: its frame's
    // corner and its client size.
    std::optional<QRect> m_place_avant_plein_ecran;
};
