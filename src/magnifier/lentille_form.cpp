#include "magnifier/lentille_form.h"

#include "magnifier/kiv_jv_zoom.h"
#include "toolkit/controls/focus.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/ui_style.h"

#include <QAction>
#include <QChildEvent>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QSizeGrip>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionSlider>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

const QSize outer_size(400, 400);
const int cool_bar_height = 30;
const int status_bar_height = 19;

// The bands' row: 2 pixels of edge above the tallest tool bar's 26.
const int band_row_top = 2;
const int band_row_height = 26;
// Each band keeps 11 pixels before its tool bar and 2 after it.
const int band_lead = 11;
const int band_tail = 2;
const int band1_width = 93;

// A magnifying glass: a pale lens in a dark ring, and its handle.
QIcon magnifier_icon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
    painter.setPen(QPen(QColor(40, 40, 40), 1.6));
    painter.setBrush(QColor(190, 225, 250));
    painter.drawEllipse(QRectF(1.5, 1.5, 9.5, 9.5));
    return QIcon(pixmap);
}

// A screen reader reads the panel's text as its name, and what it shows as its description.
QLabel *make_panel(QStatusBar *bar, int width, const QString &what_it_shows)
{
    auto *panel = new QLabel(bar);
    panel->setFixedWidth(width);
    panel->setAlignment(Qt::AlignCenter);
    panel->setAccessibleDescription(what_it_shows);
    bar->addWidget(panel);
    return panel;
}

const int slider_thumb_length = 15;
const int toolbar2_button_width = 25;

// The slider's thumb is 15 pixels long; its ticks, one every 10 on both sides, shape the thumb
// but are not drawn.
class ZoomSliderStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_SliderLength)
            return slider_thumb_length;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
            slider && control == CC_Slider) {
            QStyleOptionSlider without_ticks = *slider;
            without_ticks.subControls &= ~SC_SliderTickmarks;
            QProxyStyle::drawComplexControl(control, &without_ticks, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

} // namespace

Tlentille_form::Tlentille_form()
{
    setObjectName(QStringLiteral("lentille_form"));
    setWindowTitle(QStringLiteral("Loupe"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(ui_font());
    setAttribute(Qt::WA_QuitOnClose, false);

    make_cool_bar();
    make_status_bar();
    ZoomArea = new TKivJvZoom(this);
    ZoomArea->setObjectName(QStringLiteral("ZoomArea"));
    ZoomArea->setAccessibleName(QStringLiteral("Écran agrandi"));

    apply_stored_settings();
    connect_handlers();
    FormCreate();
}

void Tlentille_form::make_cool_bar()
{
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));

    ActionActive = new QAction(magnifier_icon(), QStringLiteral("Active"), this);
    ActionActive->setObjectName(QStringLiteral("ActionActive"));
    ActionActive->setToolTip(QStringLiteral("Active"));
    ActionActive->setCheckable(true);

    ToolBar1 = new QToolBar(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMinimumWidth(80);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->addAction(ActionActive);
    ToolButton1 = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(ActionActive));
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    // A tool bar's buttons take no focus of their own: Tab must reach the toggle.
    ToolButton1->setFocusPolicy(Qt::TabFocus);
    ToolButton1->setAccessibleName(QStringLiteral("Capture de l'écran"));
    CoolBar1->setAccessibleName(QStringLiteral("Barre d'outils de la loupe"));
    ToolBar1->setAccessibleName(QStringLiteral("Capture"));

    ToolBar2 = new QToolBar(CoolBar1);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setAccessibleName(QStringLiteral("Zoom"));
    ToolButton2 = ToolBar2->widgetForAction(ToolBar2->addSeparator());
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setFixedWidth(8);

    ZoomLevel = new QSlider(Qt::Horizontal, ToolBar2);
    ZoomLevel->setObjectName(QStringLiteral("ZoomLevel"));
    ZoomLevel->setAccessibleName(QStringLiteral("Niveau de zoom"));
    ZoomLevel->setAccessibleDescription(
        QStringLiteral("De 10, l'écran grossi dix fois, à 200, réduit de moitié"));
    ZoomLevel->setRange(10, 200);
    ZoomLevel->setSingleStep(10);
    ZoomLevel->setPageStep(5);
    ZoomLevel->setTickInterval(10);
    ZoomLevel->setTickPosition(QSlider::TicksBothSides);
    // The window keeps the style, and outlives the slider.
    auto *slider_style = new ZoomSliderStyle;
    slider_style->setParent(this);
    ZoomLevel->setStyle(slider_style);
    // Tab reaches it, so that the keyboard zooms too; the focus that a click gives it,
    // ZoomLevelEnter takes back.
    ZoomLevel->setFocusPolicy(Qt::StrongFocus);
    ToolBar2->addWidget(ZoomLevel);
    // The button a tool bar shows when its row is too short for its items.
    for (QToolBar *bar : {ToolBar1, ToolBar2})
        if (auto *more = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(QStringLiteral("Autres boutons : ") + bar->accessibleName());
}

void Tlentille_form::make_status_bar()
{
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setAccessibleName(QStringLiteral("Barre d'état de la loupe"));
    if (auto *grip = StatusBar->findChild<QSizeGrip *>())
        grip->setAccessibleName(QStringLiteral("Poignée de redimensionnement"));
    Panels = {make_panel(StatusBar, 30, QStringLiteral("Niveau de zoom")),
              make_panel(StatusBar, 50, QStringLiteral("Position du curseur"))};
}

// The window's values as designed, in place before its creation step: the
// step replaces each of them, and the slider's move from 80 to 50 is what
// first sets the zoom level. The zoom control takes them as a stored form's,
// leaving its timer alone until Loaded.
void Tlentille_form::apply_stored_settings()
{
    ZoomLevel->setValue(80);
    ZoomArea->BeginLoading();
    ZoomArea->SetActive(false);
    ZoomArea->SetDelay(0);
    ZoomArea->SetCrosshairSize(0);
    ZoomArea->Loaded();
}

void Tlentille_form::connect_handlers()
{
    connect(ActionActive, &QAction::triggered, this, guarded(this, &Tlentille_form::ActionActiveExecute));
    connect(ZoomLevel, &QSlider::valueChanged, this, guarded(this, &Tlentille_form::ZoomLevelChange));
    connect(ZoomArea, &TKivJvZoom::OnContentsChanged, this,
            guarded(this, &Tlentille_form::ZoomAreaContentsChanged));
    ToolBar2->installEventFilter(this);
    ZoomLevel->installEventFilter(this);
}

void Tlentille_form::FormCreate()
{
    ZoomArea->move(0, cool_bar_height);
    ZoomLevel->setValue(50);
    ActionActive->setChecked(true);
    ZoomArea->SetDelay(100);
    // Its right edge on the primary display's right edge.
    const int display_width = current_screen().primary_size().width();
    set_outer_geometry(this, QRect(QPoint(display_width - outer_size.width(), 0), outer_size));
    // A hidden window hears of its size only when it is shown, and the
    // capture runs before that.
    align_bars();
    FormResize();
    SetStayOnTop();
    ZoomArea->SetCrosshair(true);
    ZoomArea->SetCrosshairColor(Qt::black);
    ZoomArea->SetCrosshairSize(20);
    // Off, as a click would switch it, then on again by the toggle's own
    // click: the capture starts from here.
    ActionActive->trigger();
    ZoomLevelChange();
    m_toolbar2_button_width = toolbar2_button_width;
    for (QToolButton *button : ToolBar2->findChildren<QToolButton *>())
        give_button_width(button);
    ActionActive->trigger();
}

void Tlentille_form::FormClose()
{
    ZoomArea->SetActive(false);
    ActionActive->setChecked(false);
}

void Tlentille_form::FormResize()
{
    ZoomArea->resize(width(), height() - StatusBar->height() - CoolBar1->height());
}

void Tlentille_form::ToolBar2Resize()
{
    ZoomLevel->setFixedWidth(ToolBar2->width() > 120 ? ToolBar2->width() - 110 : 10);
}

// A checkable action has turned its check over by the time it is triggered.
void Tlentille_form::ActionActiveExecute()
{
    ZoomArea->SetActive(ActionActive->isChecked());
}

void Tlentille_form::ZoomLevelChange()
{
    ZoomArea->SetZoomLevel(ZoomLevel->value());
    Panels[0]->setText(QString::number(ZoomLevel->value()));
}

// The focus that a click or the window system gives the slider goes back to the window, so that
// the arrow keys reach it only after Tab.
void Tlentille_form::ZoomLevelEnter()
{
    setFocus();
}

void Tlentille_form::ZoomAreaContentsChanged()
{
    const QPoint cursor = current_screen().cursor_position();
    Panels[1]->setText(QString::asprintf("%dx%d", cursor.x(), cursor.y()));
}

void Tlentille_form::SetStayOnTop()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void Tlentille_form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    align_bars();
    guarded(this, &Tlentille_form::FormResize)();
}

void Tlentille_form::closeEvent(QCloseEvent *event)
{
    guarded(this, &Tlentille_form::FormClose)();
    QWidget::closeEvent(event);
}

bool Tlentille_form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ToolBar2 && event->type() == QEvent::Resize)
        guarded(this, &Tlentille_form::ToolBar2Resize)();
    else if (watched == ToolBar2 && event->type() == QEvent::ChildPolished)
        give_button_width(static_cast<QChildEvent *>(event)->child());
    else if (watched == ZoomLevel && event->type() == QEvent::FocusIn &&
             !is_tab_focus(*static_cast<const QFocusEvent *>(event)))
        guarded(this, &Tlentille_form::ZoomLevelEnter)();
    return QWidget::eventFilter(watched, event);
}

// A button is polished once the tool bar has made it for its action. The tool bar's own button
// for the items its row cannot hold has no action, and keeps its width.
void Tlentille_form::give_button_width(QObject *child)
{
    auto *button = qobject_cast<QToolButton *>(child);
    if (button && button->defaultAction() && m_toolbar2_button_width > 0)
        button->setFixedWidth(m_toolbar2_button_width);
}

// The cool bar across the top with its bands, the status bar across the
// bottom; the last band takes what the first leaves of the row.
void Tlentille_form::align_bars()
{
    CoolBar1->setGeometry(0, 0, width(), cool_bar_height);
    StatusBar->setGeometry(0, height() - status_bar_height, width(), status_bar_height);
    ToolBar1->setGeometry(band_lead, band_row_top, band1_width - band_lead - band_tail, band_row_height);
    const int toolbar2_height = 21;
    ToolBar2->setGeometry(band1_width + band_lead, band_row_top + (band_row_height - toolbar2_height) / 2,
                          std::max(0, width() - band1_width - band_lead - band_tail), toolbar2_height);
}
