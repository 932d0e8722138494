/*
 * Finds, reads and writes the text file that goes with a picture. Loading and saving both take its
 * path from chemin_description, so what is written for a picture is what is later loaded for it.
 * Loaded lines go to lit_fiche, which collects size problems as messages instead of raising them,
 * or are taken singly with ligne_description. Writing puts the fields in the order lit_fiche reads
 * them and applies the same size limit as loading.
 */
#include "artwork/description.h"

#include "toolkit/formats/text_list.h"
#include "toolkit/platform/system_messages.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>

namespace {

// ASCII digits only: QChar::isDigit also accepts those of other scripts, which toLatin1 in
// lecture_decimale could not carry to strtold_l.
bool is_digit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

// Returns `from` itself when no digit stands there, which is how lecture_decimale detects an empty
// run.
qsizetype skip_digits(const QString &text, qsizetype from)
{
    while (from < text.size() && is_digit(text[from]))
        ++from;
    return from;
}

// strtold alone would follow the regional settings, which the Qt application sets from the
// environment: under a French locale it would stop at the ".".
locale_t c_numeric_locale()
{
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

QString inverse_texte(const QString &texte)
{
    QString inverse = texte;
    std::reverse(inverse.begin(), inverse.end());
    return inverse;
}

QString sans_extension(const QString &chemin)
{
    const QString inverse = inverse_texte(chemin);
    // For "a.b.jpg" the reversed text is "gpj.b.a": the "." at index 3 gives 4, and the rest,
    // "b.a", turns back into "a.b".
    const qsizetype position_point = inverse.indexOf(u'.') + 1; // counted from 1, 0 when none
    return inverse_texte(inverse.mid(position_point));
}

QString chemin_description(const QString &chemin_image)
{
    return sans_extension(chemin_image) + QStringLiteral(".txt");
}

qint32 lecture_entiere(const QString &ligne)
{
    return read_leading_integer(ligne).value;
}

long double lecture_decimale(const QString &ligne)
{
    qsizetype debut = 0;
    while (debut < ligne.size() && ligne[debut] == u' ')
        ++debut;
    qsizetype fin = debut;
    if (fin < ligne.size() && (ligne[fin] == u'+' || ligne[fin] == u'-'))
        ++fin;

    const qsizetype debut_chiffres = fin;
    fin = skip_digits(ligne, fin);
    bool chiffres = fin > debut_chiffres;
    if (fin < ligne.size() && ligne[fin] == u'.') {
        const qsizetype fin_decimales = skip_digits(ligne, fin + 1);
        // A lone "." is no number, but "12." and ".5" are.
        if (chiffres || fin_decimales > fin + 1) {
            chiffres = true;
            fin = fin_decimales;
        }
    }
    // Words such as "inf" or "nan" end here as 0, though strtold_l would accept them.
    if (!chiffres)
        return 0;

    if (fin < ligne.size() && (ligne[fin] == u'e' || ligne[fin] == u'E')) {
        qsizetype debut_exposant = fin + 1;
        if (debut_exposant < ligne.size() && (ligne[debut_exposant] == u'+' || ligne[debut_exposant] == u'-'))
            ++debut_exposant;
        const qsizetype fin_exposant = skip_digits(ligne, debut_exposant);
        // An exponent without digits is left out: "12e+" reads as 12.
        if (fin_exposant > debut_exposant)
            fin = fin_exposant;
    }

    // What was scanned is exactly the form strtold reads, in plain ASCII.
    const QByteArray nombre = ligne.mid(debut, fin - debut).toLatin1();
    return strtold_l(nombre.constData(), nullptr, c_numeric_locale());
}

QStringList lit_description(const QString &chemin_image)
{
    return load_text_lines(chemin_description(chemin_image), plus_grande_description);
}

namespace {

constexpr qsizetype lignes_ecrites = 8;

std::optional<qint32> taille(const QStringList &lignes, qsizetype n, const QString &nom,
                             QStringList &problemes)
{
    if (n >= lignes.size()) {
        problemes += QStringLiteral("la %1 manque").arg(nom);
        return std::nullopt;
    }
    try {
        return lecture_stricte(lignes[n]);
    } catch (const AppError &) {
        // Both texts go in through one call, so that a "%1" within the file's own line is not
        // replaced in its turn.
        problemes += QStringLiteral("la %1 « %2 » n'est pas un nombre entier").arg(nom, lignes[n]);
        return std::nullopt;
    }
}

} // namespace

fiche_oeuvre lit_fiche(const QStringList &lignes)
{
    fiche_oeuvre fiche;
    if (lignes.isEmpty()) {
        fiche.problemes += QStringLiteral("le fichier est vide");
        return fiche;
    }
    fiche.hauteur = taille(lignes, 1, QStringLiteral("hauteur réelle"), fiche.problemes);
    fiche.largeur = taille(lignes, 2, QStringLiteral("largeur réelle"), fiche.problemes);
    fiche.textes = lignes.mid(3, lignes_ecrites - 3);
    if (lignes.size() < lignes_ecrites)
        fiche.problemes +=
            QStringLiteral("il n'a que %1 %2 sur %3, les champs qui suivent sont laissés vides")
                .arg(lignes.size())
                .arg(lignes.size() == 1 ? QStringLiteral("ligne") : QStringLiteral("lignes"))
                .arg(lignes_ecrites);
    return fiche;
}

// The reference points into `lignes`: the list must stay alive and unchanged while it is used.
const QString &ligne_description(const QStringList &lignes, qint32 n)
{
    if (n < 0 || n >= lignes.size())
        throw list_index_error(n);
    return lignes[n];
}

QStringList lignes_description(const description_oeuvre &description)
{
    return {description.chemin_image,
            QString::number(description.hauteur),
            QString::number(description.largeur),
            description.titre,
            description.artiste,
            description.technique,
            description.date_,
            description.localisation};
}

void ecrit_description(const description_oeuvre &description)
{
    const QString chemin = chemin_description(description.chemin_image);
    const QByteArray octets = encode_text_lines(lignes_description(description));
    // Measured on the encoded bytes and before saving, so that a refusal leaves an existing file
    // as it was; exactly 1,048,576 bytes still pass.
    if (octets.size() > plus_grande_description)
        throw file_create_error(
            chemin,
            QStringLiteral("Ses champs sont trop longs : %1, quand une description ne dépasse pas %2. "
                           "Raccourcissez-les, puis enregistrez.")
                .arg(byte_count_text(octets.size()), size_text(plus_grande_description)));
    save_whole_file(chemin, octets);
}
