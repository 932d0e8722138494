#include "toolkit/platform/fonts.h"

#include <QFontDatabase>
#include <QSet>
#include <QTextDocument>
#include <QTextFormat>

namespace {

const QString sans_face = QStringLiteral("Liberation Sans");
const QString serif_face = QStringLiteral("Liberation Serif");
const QString mono_face = QStringLiteral("Liberation Mono");

struct Twin
{
    const char *family;
    const QString &face;
};

const QString carlito = QStringLiteral("Carlito");
const QString caladea = QStringLiteral("Caladea");

// Faces of the systems the windows and the documents come from, and the installed faces with the
// same widths. The windows' own "MS Sans Serif" and its successors have none: they take the
// sans-serif face, which the windows narrow to their widths.
const Twin twins[] = {
    {"Arial", sans_face},
    {"Helvetica", sans_face},
    {"Arimo", sans_face},
    {"MS Sans Serif", sans_face},
    {"Microsoft Sans Serif", sans_face},
    {"MS Shell Dlg", sans_face},
    {"MS Shell Dlg 2", sans_face},
    {"Times New Roman", serif_face},
    {"Times", serif_face},
    {"Tinos", serif_face},
    {"Courier New", mono_face},
    {"Courier", mono_face},
    {"Cousine", mono_face},
    {"Calibri", carlito},
    {"Cambria", caladea},
};

const QString *twin_of(const QString &family)
{
    for (const Twin &twin : twins) {
        if (family.compare(QLatin1String(twin.family), Qt::CaseInsensitive) == 0)
            return &twin.face;
    }
    return nullptr;
}

// The installed families, case folded, looked up once for all the names of a document:
// QFontDatabase::families() makes its list anew at each call. Not QFontDatabase::hasFamily, which
// takes a family that the machine's configuration replaces with another for installed.
QSet<QString> installed_families()
{
    QSet<QString> families;
    for (const QString &family : QFontDatabase::families())
        families.insert(family.toCaseFolded());
    return families;
}

const QString &default_face(QFont::StyleHint hint)
{
    switch (hint) {
    case QFont::Serif:
        return serif_face;
    case QFont::TypeWriter:
    case QFont::Monospace:
        return mono_face;
    default:
        return sans_face;
    }
}

QString face_among(const QSet<QString> &installed, const QString &family, QFont::StyleHint hint)
{
    if (const QString *twin = twin_of(family))
        return *twin;
    if (installed.contains(family.toCaseFolded()))
        return family;
    return default_face(hint);
}

} // namespace

QString chosen_face(const QString &family, QFont::StyleHint hint)
{
    return face_among(installed_families(), family, hint);
}

void choose_fonts()
{
    for (const Twin &twin : twins)
        QFont::insertSubstitution(QLatin1String(twin.family), twin.face);
}

// Each family once, with the kind of face of the first format that names it.
void choose_document_fonts(const QTextDocument &document)
{
    const QSet<QString> installed = installed_families();
    QSet<QString> named;
    for (const QTextFormat &format : document.allFormats()) {
        if (!format.isCharFormat())
            continue;
        const QTextCharFormat character = format.toCharFormat();
        for (const QString &family : character.fontFamilies().toStringList()) {
            const QString folded = family.toCaseFolded();
            if (named.contains(folded))
                continue;
            named.insert(folded);
            if (!installed.contains(folded) && QFont::substitutes(family).isEmpty())
                QFont::insertSubstitution(family, face_among(installed, family, character.fontStyleHint()));
        }
    }
}
