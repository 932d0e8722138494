#include "toolkit/pictures/srgb_conversion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <lcms2.h>
#include <lcms2_plugin.h>

namespace {

struct ContextDeleter
{
    void operator()(cmsContext context) const { cmsDeleteContext(context); }
};
struct ProfileDeleter
{
    void operator()(cmsHPROFILE profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter
{
    void operator()(cmsHTRANSFORM transform) const { cmsDeleteTransform(transform); }
};
struct ToneCurveDeleter
{
    void operator()(cmsToneCurve *curve) const { cmsFreeToneCurve(curve); }
};

using Context = std::unique_ptr<std::remove_pointer_t<cmsContext>, ContextDeleter>;
using Profile = std::unique_ptr<void, ProfileDeleter>;
using LcmsTransform = std::unique_ptr<void, TransformDeleter>;
using ToneCurve = std::unique_ptr<cmsToneCurve, ToneCurveDeleter>;

// LittleCMS allocates the tables a profile declares before it reads them, and fills them with
// zeros: a profile of 300 bytes can make it take half a gigabyte. Each conversion's context is
// held to this, which real profiles stay far below (a press profile takes a few megabytes).
constexpr size_t lcms_memory_budget = size_t(64) << 20;

struct LcmsMemory
{
    std::atomic<size_t> in_use{0};
};

// Ahead of each block: the budget it was counted in (none for the context's own structure,
// which LittleCMS makes before the budget is known) and its size.
struct alignas(std::max_align_t) BlockHeader
{
    LcmsMemory *memory;
    size_t size;
};

void *budgeted_malloc(cmsContext context, cmsUInt32Number size)
{
    auto *memory = static_cast<LcmsMemory *>(cmsGetContextUserData(context));
    if (memory && memory->in_use.fetch_add(size) + size > lcms_memory_budget) {
        memory->in_use -= size;
        return nullptr;
    }
    auto *header = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + size));
    if (!header) {
        if (memory)
            memory->in_use -= size;
        return nullptr;
    }
    *header = {memory, size};
    return header + 1;
}

void budgeted_free(cmsContext, void *block)
{
    if (!block)
        return;
    BlockHeader *header = static_cast<BlockHeader *>(block) - 1;
    if (header->memory)
        header->memory->in_use -= header->size;
    std::free(header);
}

void *budgeted_realloc(cmsContext context, void *block, cmsUInt32Number size)
{
    void *moved = budgeted_malloc(context, size);
    if (moved && block) {
        std::memcpy(moved, block, std::min<size_t>(size, (static_cast<BlockHeader *>(block) - 1)->size));
        budgeted_free(context, block);
    }
    return moved;
}

// Only read by LittleCMS, which copies its functions into each context.
cmsPluginMemHandler budgeted_memory = {{cmsPluginMagicNumber, LCMS_VERSION, cmsPluginMemHandlerSig, nullptr},
                                       budgeted_malloc,
                                       budgeted_free,
                                       budgeted_realloc,
                                       nullptr,
                                       nullptr,
                                       nullptr};

cmsUInt32Number lcms_format(DecodedPixels pixels)
{
    switch (pixels) {
    case DecodedPixels::grey_as_rgb:
        return TYPE_GRAY_8;
    case DecodedPixels::inverted_cmyk:
        // LittleCMS's "reversed" CMYK: 0 for full ink, as the file stores it.
        return TYPE_CMYK_8_REV;
    case DecodedPixels::rgb:
        break;
    }
    return TYPE_RGB_8;
}

// Input, display, output and colour-space profiles say what a device's values mean; links,
// abstract and named-colour profiles do not describe the pixels of a picture.
bool describes_device_colours(cmsHPROFILE profile)
{
    switch (cmsGetDeviceClass(profile)) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigOutputClass:
    case cmsSigColorSpaceClass:
        return true;
    default:
        return false;
    }
}

// A grid of 9 levels a channel, the ends included: enough to see any real difference of gamut
// or tone curve, which is smooth between the grid's points.
std::vector<uchar> sample_rgb_colours()
{
    const uchar levels[] = {0, 32, 64, 96, 128, 160, 192, 224, 255};
    std::vector<uchar> colours;
    for (const uchar r : levels)
        for (const uchar g : levels)
            for (const uchar b : levels)
                colours.insert(colours.end(), {r, g, b});
    return colours;
}

bool within_a_level(const std::vector<uchar> &a, const std::vector<uchar> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](uchar x, uchar y) { return std::abs(x - y) <= 1; });
}

} // namespace

// The file's profile, sRGB and LittleCMS's transform between them, in a context of this decode
// alone with a memory budget of its own, so that decodes on other threads share nothing.
struct SrgbConversion::Transform
{
    LcmsMemory memory; // outlives the context, which allocates from it
    Context context;
    Profile file_profile;
    Profile srgb;
    LcmsTransform transform;

    // `flags` 0 for LittleCMS's optimised transform, quick to run and slower to make (3.5 ms
    // for an RGB profile, 35 for a press profile); cmsFLAGS_NOOPTIMIZE for the reverse.
    static std::unique_ptr<Transform> open(DecodedPixels pixels, const QByteArray &icc_profile,
                                           cmsUInt32Number flags)
    {
        auto opened = std::make_unique<Transform>();
        opened->context.reset(cmsCreateContext(&budgeted_memory, &opened->memory));
        if (!opened->context)
            return nullptr;
        cmsContext context = opened->context.get();
        opened->file_profile.reset(
            cmsOpenProfileFromMemTHR(context, icc_profile.constData(), cmsUInt32Number(icc_profile.size())));
        if (!opened->file_profile || !describes_device_colours(opened->file_profile.get()))
            return nullptr;
        opened->srgb.reset(cmsCreate_sRGBProfileTHR(context));
        if (!opened->srgb)
            return nullptr;
        // LittleCMS refuses a profile whose colour space is not the format's.
        opened->transform.reset(cmsCreateTransformTHR(context, opened->file_profile.get(),
                                                      lcms_format(pixels), opened->srgb.get(), TYPE_RGB_8,
                                                      INTENT_PERCEPTUAL, flags));
        if (!opened->transform)
            return nullptr;
        return opened;
    }

    void convert(const uchar *in, uchar *out, qsizetype count) const
    {
        cmsDoTransform(transform.get(), in, out, cmsUInt32Number(count));
    }
};

// The common profile of RGB pictures (Adobe RGB, Display P3, ProPhoto, a camera's own) is a
// tone curve for each channel and a matrix to the connection space. Between two such profiles
// a pixel is three table look-ups, a 3 × 3 matrix and three look-ups again: the arithmetic
// LittleCMS does for them, in fixed point as it does, without its per-pixel packing, which
// makes it twice as slow on a photograph.
struct SrgbConversion::MatrixShaper
{
    static constexpr int fraction_bits = 14;
    static constexpr qint32 one = 1 << fraction_bits;
    // Beyond this, three products of the matrix and full light no longer fit 32 bits; no real
    // pair of RGB spaces comes near it (ProPhoto to sRGB: 2.03).
    static constexpr double largest_coefficient = 2.5;

    std::array<std::array<qint32, 256>, 3> linear{}; // each channel's level as light, 1.14
    std::array<std::array<qint32, 3>, 3> matrix{};   // the file's light to sRGB's, 2.14

    // sRGB light, 1.14, to a level, by sRGB's curve, the same for its three channels. Made
    // once for the process (a millisecond of powers) and never changed after, so that decodes
    // on several threads may read it; empty if LittleCMS could not make it.
    static const std::vector<uchar> &srgb_encoding()
    {
        static const std::vector<uchar> encoding = [] {
            std::vector<uchar> levels;
            const Profile srgb(cmsCreate_sRGBProfile());
            const auto *curve =
                srgb ? static_cast<const cmsToneCurve *>(cmsReadTag(srgb.get(), cmsSigRedTRCTag)) : nullptr;
            const ToneCurve inverse(curve ? cmsReverseToneCurve(curve) : nullptr);
            if (!inverse)
                return levels;
            levels.resize(size_t(one) + 1);
            for (qint32 light = 0; light <= one; ++light) {
                const float level = cmsEvalToneCurveFloat(inverse.get(), float(light) / float(one));
                levels[size_t(light)] = uchar(std::lround(std::clamp(level, 0.f, 1.f) * 255.f));
            }
            return levels;
        }();
        return encoding;
    }

    static std::unique_ptr<MatrixShaper> between(cmsHPROFILE from, cmsHPROFILE srgb)
    {
        cmsMAT3 from_primaries, srgb_primaries, srgb_from_primaries;
        if (cmsGetColorSpace(from) != cmsSigRgbData || !cmsIsMatrixShaper(from) ||
            !primaries(from, from_primaries) || !primaries(srgb, srgb_primaries) ||
            !_cmsMAT3inverse(&srgb_primaries, &srgb_from_primaries))
            return nullptr;
        cmsMAT3 to_srgb;
        _cmsMAT3per(&to_srgb, &srgb_from_primaries, &from_primaries);

        auto shaper = std::make_unique<MatrixShaper>();
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const double coefficient = to_srgb.v[row].n[column];
                if (!(std::abs(coefficient) <= largest_coefficient))
                    return nullptr;
                shaper->matrix[size_t(row)][size_t(column)] = qint32(std::lround(coefficient * one));
            }
        }
        const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
        for (int channel = 0; channel < 3; ++channel) {
            const auto *curve = static_cast<const cmsToneCurve *>(cmsReadTag(from, curves[channel]));
            if (!curve)
                return nullptr;
            for (int level = 0; level < 256; ++level)
                shaper->linear[size_t(channel)][size_t(level)] =
                    light(cmsEvalToneCurveFloat(curve, float(level) / 255.f));
        }
        if (srgb_encoding().empty())
            return nullptr;
        return shaper;
    }

    // Plain pointers and the matrix's coefficients one by one: the loop runs for every pixel of
    // a photograph, and each call or comparison more in it shows (under a fuzzer's
    // instrumentation, a hundredfold).
    void convert(const uchar *in, uchar *out, qsizetype count) const
    {
        const uchar *const encoded = srgb_encoding().data();
        const qint32 *const red_light = linear[0].data(), *const green_light = linear[1].data(),
                            *const blue_light = linear[2].data();
        const qint32 rr = matrix[0][0], rg = matrix[0][1], rb = matrix[0][2];
        const qint32 gr = matrix[1][0], gg = matrix[1][1], gb = matrix[1][2];
        const qint32 br = matrix[2][0], bg = matrix[2][1], bb = matrix[2][2];
        const auto encode = [encoded](qint32 light) {
            light = (light + one / 2) >> fraction_bits;
            return encoded[light < 0 ? 0 : light > one ? one : light];
        };
        for (const uchar *const end = in + 3 * count; in != end; in += 3, out += 3) {
            const qint32 red = red_light[in[0]], green = green_light[in[1]], blue = blue_light[in[2]];
            const uchar r = encode(rr * red + rg * green + rb * blue);
            const uchar g = encode(gr * red + gg * green + gb * blue);
            const uchar b = encode(br * red + bg * green + bb * blue);
            out[0] = r;
            out[1] = g;
            out[2] = b;
        }
    }

private:
    // A curve's value as light, 1.14. A profile's curve may give more than full light, or less
    // than none: kept within them, as LittleCMS keeps them in its 8-bit transforms, three
    // products of the matrix always fit 32 bits.
    static qint32 light(float value)
    {
        if (!(value > 0.f)) // NaN included
            return 0;
        return qint32(std::lround(std::min(value, 1.f) * one));
    }

    // The XYZ of each primary, in the columns.
    static bool primaries(cmsHPROFILE profile, cmsMAT3 &matrix)
    {
        const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        for (int column = 0; column < 3; ++column) {
            const auto *xyz = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, tags[column]));
            if (!xyz)
                return false;
            matrix.v[0].n[column] = xyz->X;
            matrix.v[1].n[column] = xyz->Y;
            matrix.v[2].n[column] = xyz->Z;
        }
        return true;
    }
};

SrgbConversion::SrgbConversion(DecodedPixels pixels, const QByteArray &icc_profile)
    : m_method(pixels == DecodedPixels::inverted_cmyk ? Method::multiplied_inks : Method::none)
{
    if (icc_profile.isEmpty())
        return;
    // LittleCMS's conversion as it stands, the reference for the quicker ways; it also says
    // whether LittleCMS takes the profile at all.
    const std::unique_ptr<Transform> reference = Transform::open(pixels, icc_profile, cmsFLAGS_NOOPTIMIZE);
    if (!reference)
        return;
    choose_fastest(pixels, icc_profile, *reference);
    if (pixels != DecodedPixels::inverted_cmyk && leaves_colours_alone()) {
        m_method = Method::none;
        m_transform.reset();
        m_matrix_shaper.reset();
    }
}

SrgbConversion::~SrgbConversion() = default;

// A quicker way than LittleCMS's own is taken where it gives the same colours: a table of the
// 256 grey levels, or the matrix and curves of two RGB spaces.
void SrgbConversion::choose_fastest(DecodedPixels pixels, const QByteArray &icc_profile,
                                    const Transform &reference)
{
    if (pixels == DecodedPixels::grey_as_rgb) {
        std::array<uchar, 256> levels;
        for (int level = 0; level < 256; ++level)
            levels[size_t(level)] = uchar(level);
        m_grey_levels.resize(levels.size());
        reference.convert(levels.data(), m_grey_levels.front().data(), qsizetype(levels.size()));
        m_method = Method::grey_levels;
        return;
    }
    if (pixels == DecodedPixels::rgb) {
        auto shaper = MatrixShaper::between(reference.file_profile.get(), reference.srgb.get());
        if (shaper) {
            const std::vector<uchar> samples = sample_rgb_colours();
            std::vector<uchar> by_lcms(samples.size()), by_shaper(samples.size());
            reference.convert(samples.data(), by_lcms.data(), qsizetype(samples.size() / 3));
            shaper->convert(samples.data(), by_shaper.data(), qsizetype(samples.size() / 3));
            if (within_a_level(by_lcms, by_shaper)) {
                m_matrix_shaper = std::move(shaper);
                m_method = Method::matrix_and_curves;
                return;
            }
        }
    }
    m_transform = Transform::open(pixels, icc_profile, 0);
    if (m_transform)
        m_method = Method::little_cms;
}

// Whether the conversion moves no colour by more than a level, as an embedded sRGB profile.
bool SrgbConversion::leaves_colours_alone() const
{
    if (m_method == Method::grey_levels) {
        for (size_t level = 0; level < m_grey_levels.size(); ++level) {
            for (const uchar channel : m_grey_levels[level])
                if (std::abs(int(channel) - int(level)) > 1)
                    return false;
        }
        return true;
    }
    const std::vector<uchar> samples = sample_rgb_colours();
    std::vector<uchar> converted(samples.size());
    convert(samples.data(), converted.data(), qsizetype(samples.size() / 3));
    return within_a_level(samples, converted);
}

void SrgbConversion::convert(const uchar *in, uchar *out, qsizetype count) const
{
    switch (m_method) {
    case Method::none:
        if (in != out)
            std::memmove(out, in, size_t(count) * 3);
        return;
    case Method::multiplied_inks:
        // Each ink's coverage scales the light it leaves, black's the whole pixel's.
        for (qsizetype i = 0; i < count; ++i, in += 4, out += 3) {
            const int white = in[3];
            const uchar rgb[3] = {uchar((in[0] * white + 127) / 255), uchar((in[1] * white + 127) / 255),
                                  uchar((in[2] * white + 127) / 255)};
            std::memcpy(out, rgb, 3);
        }
        return;
    case Method::grey_levels:
        for (qsizetype i = 0; i < count; ++i, in += 3, out += 3)
            std::memcpy(out, m_grey_levels[in[0]].data(), 3);
        return;
    case Method::matrix_and_curves:
        m_matrix_shaper->convert(in, out, count);
        return;
    case Method::little_cms:
        m_transform->convert(in, out, count);
        return;
    }
}
