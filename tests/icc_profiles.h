#pragma once

// ICC profiles made with LittleCMS from the published definitions of their colour spaces, the
// APP2 blocks that carry a profile in a JPEG file, and a small picture to carry them: what the
// tests and the benchmark of the decoder's colours are made of.

#include "toolkit/pictures/jpeg_encoder.h"

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <memory>

#include <lcms2.h>

namespace icc {

struct ProfileCloser
{
    void operator()(cmsHPROFILE profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

inline QByteArray saved(const Profile &profile)
{
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size))
        qFatal("LittleCMS could not write a profile");
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile.get(), bytes.data(), &size);
    return bytes;
}

// An RGB profile of the given primaries, D65 white and one tone curve for the three channels.
inline QByteArray rgb_profile(const cmsCIExyYTRIPLE &primaries, cmsToneCurve *curve)
{
    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    cmsToneCurve *curves[3] = {curve, curve, curve};
    const Profile profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    return saved(profile);
}

// Adobe RGB (1998): its primaries and a pure gamma of 563/256.
inline QByteArray adobe_rgb()
{
    return rgb_profile({{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}},
                       cmsBuildGamma(nullptr, 563.0 / 256.0));
}

// Display P3: the DCI-P3 primaries with sRGB's tone curve.
inline QByteArray display_p3()
{
    const cmsFloat64Number srgb_curve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return rgb_profile({{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}},
                       cmsBuildParametricToneCurve(nullptr, 4, srgb_curve));
}

// Adobe RGB's primaries with a curve that doubles the light, full light at half level and
// beyond it above, as a damaged profile may hold.
inline QByteArray overexposing_rgb()
{
    const cmsFloat64Number doubled[3] = {1.0, 2.0, 0.0}; // (2 x + 0) ^ 1
    return rgb_profile({{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}},
                       cmsBuildParametricToneCurve(nullptr, 2, doubled));
}

inline QByteArray srgb()
{
    return saved(Profile(cmsCreate_sRGBProfile()));
}

// Grey stored as linear light (gamma 1), as some scanners write it.
inline QByteArray linear_grey()
{
    cmsToneCurve *linear = cmsBuildGamma(nullptr, 1.0);
    const Profile profile(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    cmsFreeToneCurve(linear);
    return saved(profile);
}

// A profile whose only table, A2B0, takes `space`'s values to Lab; version 2, where LittleCMS
// writes such a table as lut16Type.
inline QByteArray table_profile(cmsColorSpaceSignature space, cmsProfileClassSignature device,
                                cmsPipeline *to_lab)
{
    const Profile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 2.1);
    cmsSetDeviceClass(profile.get(), device);
    cmsSetColorSpace(profile.get(), space);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsWriteTag(profile.get(), cmsSigAToB0Tag, to_lab);
    cmsPipelineFree(to_lab);
    return saved(profile);
}

// A press profile of inks duller than pure process colours: each ink alone prints the sRGB
// colour below, inks multiply, black takes 90 % of the light. Sampled on a 5-point grid.
inline QByteArray press_cmyk()
{
    struct Inks
    {
        double colours[4][3] = {{0.0, 0.62, 0.88}, {0.86, 0.05, 0.52}, {1.0, 0.92, 0.0}, {0.1, 0.1, 0.1}};
        cmsHTRANSFORM to_lab;
    } inks;
    const Profile srgb(cmsCreate_sRGBProfile()), lab(cmsCreateLab4Profile(nullptr));
    inks.to_lab = cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL,
                                     INTENT_RELATIVE_COLORIMETRIC, 0);
    const auto sample = [](const cmsUInt16Number in[], cmsUInt16Number out[], void *cargo) -> cmsInt32Number {
        const Inks &inks = *static_cast<const Inks *>(cargo);
        double rgb[3] = {1.0, 1.0, 1.0};
        for (int ink = 0; ink < 4; ++ink) {
            const double coverage = in[ink] / 65535.0;
            for (int c = 0; c < 3; ++c)
                rgb[c] *= 1.0 - coverage * (1.0 - inks.colours[ink][c]);
        }
        cmsCIELab colour;
        cmsDoTransform(inks.to_lab, rgb, &colour, 1);
        cmsFloat2LabEncoded(out, &colour);
        return TRUE;
    };
    cmsStage *grid = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, sample, &inks, 0);
    cmsDeleteTransform(inks.to_lab);
    cmsPipeline *cmyk_to_lab = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(cmyk_to_lab, cmsAT_BEGIN, grid);
    return table_profile(cmsSigCmykData, cmsSigOutputClass, cmyk_to_lab);
}

// An RGB profile of 300 bytes whose table says it has 15 outputs on a grid of 255 points a
// channel, half a gigabyte of values, and holds none of them.
inline QByteArray oversized_table()
{
    cmsPipeline *rgb_to_lab = cmsPipelineAlloc(nullptr, 3, 3);
    cmsPipelineInsertStage(rgb_to_lab, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, 3, 3, nullptr));
    QByteArray bytes = table_profile(cmsSigRgbData, cmsSigInputClass, rgb_to_lab);
    // lut16Type: its signature, 4 bytes reserved, the inputs, the outputs, the grid points.
    const qsizetype table = bytes.indexOf("mft2");
    bytes[table + 9] = char(15);
    bytes[table + 10] = char(255);
    return bytes;
}

// The JPEG with `profile` in APP2 blocks right after its start marker, each holding at most
// `chunk_bytes` of it, numbered from 1 as ICC.1 says; `reversed` writes the last block first.
inline QByteArray with_profile(const QByteArray &jpeg, const QByteArray &profile,
                               qsizetype chunk_bytes = 65519, bool reversed = false)
{
    const qsizetype count = (profile.size() + chunk_bytes - 1) / chunk_bytes;
    QList<QByteArray> blocks;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray payload = QByteArrayLiteral("ICC_PROFILE\0") + char(i + 1) + char(count) +
                                   profile.mid(i * chunk_bytes, chunk_bytes);
        const qsizetype length = payload.size() + 2;
        blocks << QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) + payload;
    }
    if (reversed)
        std::reverse(blocks.begin(), blocks.end());
    return jpeg.left(2) + blocks.join() + jpeg.mid(2);
}

// The colours of the pictures the tests embed profiles in, as the file stores them: a brick red,
// a green, a blue and a sand.
inline const QList<QRgb> stored_colours = {qRgb(150, 60, 40), qRgb(60, 150, 80), qRgb(40, 70, 160),
                                           qRgb(220, 200, 120)};

// The same colours stored in Adobe RGB, as ImageMagick 6.9.11 shows them in sRGB, converted by
// LittleCMS with the perceptual intent (convert picture.jpg -intent Perceptual -profile
// sRGB.icc txt:-, the sRGB profile saved from LittleCMS).
inline const QList<QRgb> adobe_rgb_in_srgb = {qRgb(174, 57, 35), qRgb(0, 151, 73), qRgb(1, 68, 164),
                                              qRgb(229, 201, 116)};

// `side` × `side` pixels in four flat quadrants, of one 16 x 16 block group each at the side of
// 32, coded by the program's own encoder at quality 100: away from the quadrants' edges the
// pixels decode within a level of the colours.
inline QByteArray coded_quadrants(const QList<QRgb> &colours, int side = 32)
{
    return encode_jpeg(QSize(side, side), 100, [&](int y, uchar *row) {
        for (int x = 0; x < side; ++x, row += 3) {
            const QRgb colour = colours[(y >= side / 2 ? 2 : 0) + (x >= side / 2 ? 1 : 0)];
            row[0] = uchar(qRed(colour));
            row[1] = uchar(qGreen(colour));
            row[2] = uchar(qBlue(colour));
        }
    });
}

} // namespace icc
