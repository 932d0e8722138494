// A wall file: any bytes as its lines, each read for placing as the wall's loader reads it, and
// the lines a transportable export would write. Bare names stand for pictures beside the wall
// file, where a few descriptions are.

#include "fuzz_support.h"
#include "toolkit/formats/conversions.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/platform/errors.h"
#include "wall/wall_state.h"
#include "wallfiles/wall_file_rules.h"

namespace {

// The folder of the wall file, with a description that has its sizes, a short one and an empty
// one.
QString wall_folder()
{
    static const QString folder = [] {
        write_scratch_file(QStringLiteral("mur/vase.txt"), "vase.jpg\r\n30\r\n40\r\nVase\r\n");
        write_scratch_file(QStringLiteral("mur/court.txt"), "court.jpg\r\n30\r\n");
        write_scratch_file(QStringLiteral("mur/vide.txt"), "");
        return scratch_path(QStringLiteral("mur"));
    }();
    return folder;
}

std::optional<image_mur> placed(const QStringList &lines, qint32 number, const QString &folder)
{
    try {
        return lit_image_mur(lines, number, folder, 200);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = split_text_lines(input_bytes(data, size));
    const QString folder = wall_folder();
    for (qint32 number = 0; number < lines.size(); ++number) {
        const QString &line = lines[number];
        rapport_ligne(number, line);
        const QString path = chemin_ligne(line);
        FUZZ_CHECK(path.startsWith(dossier_de(path)));
        const std::optional<image_mur> image = placed(lines, number, folder);
        if (!image || !chemin_enregistrable(path))
            continue;
        // A picture placed is written back as it was read.
        const QString written = compose_ligne(path, image->haut, image->gauche);
        FUZZ_CHECK(chemin_ligne(written) == path);
        FUZZ_CHECK(str_to_int(haut_ligne(written)) == image->haut);
        FUZZ_CHECK(str_to_int(gauche_ligne(written)) == image->gauche);
    }

    // Each picture of a transportable wall is a bare name at the same place.
    const QList<entree_export> entries = entrees_export(lines, folder);
    FUZZ_CHECK(entries.size() == lines.size() - lines.count(QString()));
    for (const entree_export &entry : entries) {
        FUZZ_CHECK(nom_nu(entry.nom));
        FUZZ_CHECK(chemin_ligne(entry.ligne) == entry.nom);
    }
    return 0;
}
