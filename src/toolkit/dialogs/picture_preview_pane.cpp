#include "toolkit/dialogs/picture_preview_pane.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The box the picture is reduced to, in the dialog's units.
constexpr QSize picture_box(240, 240);

} // namespace

PicturePreviewPane::PicturePreviewPane(PreviewDetails details, QWidget *parent)
    : QFrame(parent), m_details(std::move(details)), m_picture(new QLabel(this)), m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("picture_preview"));
    setAccessibleName(QStringLiteral("Aperçu de l'image"));

    m_picture->setObjectName(QStringLiteral("picture_preview_image"));
    m_picture->setAccessibleName(QStringLiteral("Image sélectionnée"));
    m_picture->setFixedSize(picture_box);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setFrameShadow(QFrame::Sunken);

    // A title is the user's own text: shown as typed, never as markup.
    m_text->setObjectName(QStringLiteral("picture_preview_text"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setFixedWidth(picture_box.width());
    // Reached with Tab like the dialog's other controls, and read out by a screen reader.
    m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_text->setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_picture);
    column->addWidget(m_text);
    column->addStretch();

    m_slow.setSingleShot(true);
    m_slow.setInterval(150);
    connect(&m_slow, &QTimer::timeout, this, [this] {
        if (m_busy)
            show_lines({QStringLiteral("Lecture de l'image…")});
    });
    connect(&m_reading, &QFutureWatcher<PicturePreview>::finished, this, &PicturePreviewPane::read_done);
}

void PicturePreviewPane::show_file(const QString &path)
{
    m_wanted = !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
    m_picture->clear();
    show_lines({});
    m_slow.stop();
    if (m_wanted.isEmpty())
        return;
    m_slow.start();
    // The file being read is let finish; the one wanted then is read next.
    if (!m_busy)
        read(m_wanted);
}

QStringList PicturePreviewPane::lines() const
{
    return m_text->text().isEmpty() ? QStringList() : m_text->text().split(QLatin1Char('\n'));
}

QImage PicturePreviewPane::picture() const
{
    return m_picture->pixmap().toImage();
}

void PicturePreviewPane::read(const QString &path)
{
    m_busy = true;
    m_read_path = path;
    const qreal ratio = devicePixelRatioF();
    const QSize box = (QSizeF(m_picture->contentsRect().size()) * ratio).toSize();
    // The future's state is shared with the task, which may outlive this pane: a dialog closed
    // during a long read leaves the result to nobody.
    m_reading.setFuture(QtConcurrent::run([path, box, ratio, details = m_details] {
        PicturePreview preview = preview_picture(path, box, details);
        preview.picture.setDevicePixelRatio(ratio);
        return preview;
    }));
}

void PicturePreviewPane::read_done()
{
    m_busy = false;
    if (m_read_path == m_wanted) {
        m_slow.stop();
        show_preview(m_reading.result());
        emit shown(m_read_path);
    } else if (!m_wanted.isEmpty()) {
        read(m_wanted);
    }
}

void PicturePreviewPane::show_preview(const PicturePreview &preview)
{
    if (preview.refused)
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(preview.picture));
    show_lines(preview.lines);
}

void PicturePreviewPane::show_lines(const QStringList &lines)
{
    m_text->setText(lines.join(QLatin1Char('\n')));
    m_picture->setAccessibleDescription(m_text->text());
}
