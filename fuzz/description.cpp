// An artwork's description file: any bytes as the file beside a picture, read line by line and
// its size lines as whole numbers; written again from what was read, it reads back the same.

#include "artwork/description.h"
#include "fuzz_support.h"
#include "toolkit/platform/errors.h"

namespace {

QString line_or_empty(const QStringList &lines, qint32 n)
{
    try {
        return ligne_description(lines, n);
    } catch (const AppError &) {
        FUZZ_CHECK(n < 0 || n >= lines.size());
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    write_scratch_file(QStringLiteral("oeuvre.txt"), input_bytes(data, size));
    const QString picture = scratch_path(QStringLiteral("oeuvre.jpg"));
    const QStringList lines = lit_description(picture);

    description_oeuvre description;
    description.chemin_image = picture;
    description.hauteur = lecture_entiere(line_or_empty(lines, 1));
    description.largeur = lecture_entiere(line_or_empty(lines, 2));
    description.titre = line_or_empty(lines, 3);
    description.artiste = line_or_empty(lines, 4);
    description.technique = line_or_empty(lines, 5);
    description.date_ = line_or_empty(lines, 6);
    description.localisation = line_or_empty(lines, 7);
    line_or_empty(lines, -1);
    line_or_empty(lines, 8);

    ecrit_description(description);
    const QStringList written = lit_description(picture);
    FUZZ_CHECK(written.size() == 8);
    FUZZ_CHECK(written[0] == picture);
    FUZZ_CHECK(lecture_stricte(written[1]) == description.hauteur);
    FUZZ_CHECK(lecture_stricte(written[2]) == description.largeur);
    FUZZ_CHECK(written.mid(3) == QStringList({description.titre, description.artiste, description.technique,
                                              description.date_, description.localisation}));
    return 0;
}
