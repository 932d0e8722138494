#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

// The pixels as libjpeg gives them, before they become the picture's colours.
enum class DecodedPixels
{
    rgb,          // 3 bytes: R, G, B
    grey_as_rgb,  // 3 bytes, all three the grey level
    inverted_cmyk // 4 bytes: C, M, Y, K inks stored inverted, 255 for no ink
};

// Turns decoded pixels into sRGB, the colours the projector is taken to show.
//
// With the file's ICC profile the colours go through LittleCMS, perceptual intent, from the
// profile to sRGB. Without a profile, or with one that LittleCMS refuses or that describes other
// pixels than the file's (a CMYK profile on an RGB file), the pixels are taken as they are: RGB
// and grey as sRGB already, inks multiplied out. A profile never stops a picture from showing.
//
// Made once for a decode; `convert` may then be called from several threads at once.
class SrgbConversion
{
public:
    SrgbConversion(DecodedPixels pixels, const QByteArray &icc_profile);
    ~SrgbConversion();
    SrgbConversion(const SrgbConversion &) = delete;
    SrgbConversion &operator=(const SrgbConversion &) = delete;

    // False when the decoded pixels are sRGB as they stand: nothing needs converting.
    bool changes_pixels() const { return m_method != Method::none; }

    // `count` pixels of `in` as R, G, B bytes into `out`. `out` may be `in` when the decoded
    // pixels have 3 bytes.
    void convert(const uchar *in, uchar *out, qsizetype count) const;

private:
    enum class Method
    {
        none,
        multiplied_inks,
        grey_levels,
        matrix_and_curves,
        little_cms
    };
    struct Transform;
    struct MatrixShaper;

    void choose_fastest(DecodedPixels pixels, const QByteArray &icc_profile, const Transform &reference);
    bool leaves_colours_alone() const;

    Method m_method = Method::none;
    std::unique_ptr<Transform> m_transform;
    std::unique_ptr<MatrixShaper> m_matrix_shaper;
    // The sRGB colour of each grey level, for a grey picture.
    std::vector<std::array<uchar, 3>> m_grey_levels;
};
