// The notice panel of the selected picture and the details view.

#include "app/nexpo_window.h"
#include "toolkit/controls.h"
#include "toolkit/error_handler.h"

#include <QPushButton>
#include <QTabWidget>

void Tnexpo::make_details_tab()
{
    ProButton11 =
        make_button(TabSheet4, "ProButton11", QStringLiteral("Loupe"), QRect(16, 8, 75, 25),
                    QStringLiteral("Pour faire apparaître une loupe \ngrossissement variable\n"
                                   "position variable\nAmener la souris au dessus du détail à agrandir"));
    connect(ProButton11, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton11Click));
}

void Tnexpo::make_notice_panel() {}

void Tnexpo::PageControl1Change()
{
    if (PageControl1->currentWidget() == TabSheet2)
        TabSheet2Show();
}
