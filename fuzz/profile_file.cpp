// The settings file as a profile: any bytes read as one; a key written reads back, in memory and
// from the file saved, and no other key changes.

#include "toolkit/formats/profile_file.h"
#include "fuzz_support.h"

#include <QStringList>

namespace {

// Names that the settings file of the program holds, and some that it does not.
const QStringList sections = {QStringLiteral("Tnexpo"), QStringLiteral("tnexpo"), QStringLiteral("Autre")};
const QStringList keys = {QStringLiteral("NormPos"),        QStringLiteral("NormPos(1920x1080)"),
                          QStringLiteral("ShowCmd"),        QStringLiteral("ProPanel1_Left"),
                          QStringLiteral("JvShape1_Width"), QStringLiteral("JvShape1_BrushStyle"),
                          QStringLiteral("Absente")};

// Every value of the names above, in a fixed order.
QStringList values_of(const ProfileFile &file)
{
    QStringList values;
    for (const QString &section : sections) {
        for (const QString &key : keys)
            values << file.value(section, key, QStringLiteral("(none)"));
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input is the whole file; its length chooses the key written.
    const QString &section = sections[qsizetype(size % sections.size())];
    const QString &key = keys[qsizetype(size / sections.size() % keys.size())];
    const QString path = write_scratch_file(QStringLiteral("profile.ini"), input_bytes(data, size));

    ProfileFile file(path);
    QStringList expected = values_of(file);
    const QString value = QStringLiteral("12,-3,456,789");
    file.set_value(section, key, value);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const bool same_key = sections[i / keys.size()].compare(section, Qt::CaseInsensitive) == 0 &&
                              keys[i % keys.size()] == key;
        if (same_key)
            expected[i] = value;
    }
    FUZZ_CHECK(values_of(file) == expected);

    file.save();
    FUZZ_CHECK(values_of(ProfileFile(path)) == expected);
    return 0;
}
