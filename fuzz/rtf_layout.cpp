// The help window's reader: any bytes read as RTF, then the document laid out at the help
// window's width and its first screen drawn, as the help window shows it.

#include "fuzz_support.h"
#include "toolkit/formats/rtf/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument document;
    read_rtf(input_bytes(data, size), &document);
    document.setTextWidth(900);
    document.documentLayout()->documentSize();

    QImage screen(900, 600, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    document.drawContents(&painter, QRectF(screen.rect()));
    return 0;
}
