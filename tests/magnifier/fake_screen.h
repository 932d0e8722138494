#pragma once

// A screen for the magnifier's tests: a display whose every pixel tells its
// own coordinates, and a cursor that the test moves.

#include "toolkit/platform/screen.h"

#include <QList>

// The colour of screen pixel (x, y), for x below 1024 and y below 1024. Its
// blue has bit 6 set, which neither black, pure red nor pure green has.
inline QRgb screen_pixel(int x, int y)
{
    return qRgb(x & 0xFF, y & 0xFF, 0x40 | (x >> 8) | ((y >> 8) << 2));
}

inline bool is_screen_pixel(QRgb colour)
{
    return (qBlue(colour) & 0xF0) == 0x40;
}

// The screen point that a colour of screen_pixel stands for.
inline QPoint screen_point(QRgb colour)
{
    return QPoint(qRed(colour) | (qBlue(colour) & 3) << 8, qGreen(colour) | (qBlue(colour) >> 2 & 3) << 8);
}

// Put in place of the real screen for the object's lifetime; counts the
// cursor queries and keeps every rectangle copied.
class FakeScreen : public Screen
{
public:
    QPoint cursor;
    QSize display{1024, 768};
    // The primary display's part left to windows; the whole display when empty.
    QRect available;
    // Displays beside the primary one, at their places on the desktop.
    QList<ConnectedScreen> others;
    mutable int cursor_queries = 0;
    mutable QList<QRect> copies;

    QPoint cursor_position() const override
    {
        ++cursor_queries;
        return cursor;
    }

    QList<ConnectedScreen> screens() const override
    {
        const QRect primary(QPoint(), display);
        const QRect for_windows = available.isEmpty() ? primary : available;
        return QList<ConnectedScreen>{{QStringLiteral("Écran"), primary, for_windows, display, true}} +
               others;
    }

    QImage copy(const QRect &source) const override
    {
        copies << source;
        if (source.isEmpty())
            return {};
        const QRect holding = display_at(source.center());
        QImage image(source.size(), QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const QPoint at = source.topLeft() + QPoint(x, y);
                const bool shown = holding.contains(at);
                image.setPixel(x, y, shown ? screen_pixel(at.x(), at.y()) : qRgb(0, 0, 0));
            }
        }
        return image;
    }

private:
    ScreenOverride m_override{*this};
};
