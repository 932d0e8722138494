#include "toolkit/formats/rtf/long_words.h"

#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/rtf_reader.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace rtf {

namespace {

constexpr QChar zero_width_space(0x200B);

// The paragraph's text as the layout sees it, a picture as one object character.
QString text_of(const QList<Run> &runs)
{
    QString text;
    for (const Run &run : runs)
        text += run.format.isImageFormat() ? QString(QChar::ObjectReplacementCharacter) : run.text;
    return text;
}

// Where zero-width spaces go in `text`: in each word longer than max_unbroken_run, past its
// first max_unbroken_run characters, after every `characters_apart`; a character being what the
// reader sees as one, an accent with its letter.
std::vector<qsizetype> break_positions(const QString &text, qsizetype characters_apart)
{
    std::vector<qsizetype> positions;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype word_start = 0;
    for (qsizetype word_end = lines.toNextBoundary(); word_end > 0; word_end = lines.toNextBoundary()) {
        if (word_end - word_start > max_unbroken_run) {
            characters.setPosition(word_start + max_unbroken_run);
            qsizetype position =
                characters.isAtBoundary() ? characters.position() : characters.toNextBoundary();
            for (qsizetype n = 0; position > 0 && position < word_end;
                 position = characters.toNextBoundary(), ++n) {
                if (n % characters_apart == 0)
                    positions.push_back(position);
            }
        }
        word_start = word_end;
    }
    return positions;
}

} // namespace

void break_long_words(QList<Run> &runs, qsizetype characters_apart)
{
    if (characters_of(runs) <= max_unbroken_run)
        return;
    const std::vector<qsizetype> positions = break_positions(text_of(runs), characters_apart);
    auto next = positions.begin();
    qsizetype run_start = 0;
    for (Run &run : runs) {
        const qsizetype run_end = run_start + (run.format.isImageFormat() ? 1 : run.text.size());
        while (next != positions.end() && *next < run_start)
            ++next; // the place of a picture
        if (!run.format.isImageFormat() && next != positions.end() && *next < run_end) {
            QString broken;
            broken.reserve(run.text.size() * 2);
            qsizetype copied = run_start;
            for (; next != positions.end() && *next < run_end; ++next) {
                broken += QStringView(run.text).sliced(copied - run_start, *next - copied);
                broken += zero_width_space;
                copied = *next;
            }
            broken += QStringView(run.text).sliced(copied - run_start);
            run.text = broken;
        }
        run_start = run_end;
    }
}

} // namespace rtf

QString rtf_text_as_written(QString text)
{
    return text.remove(rtf::zero_width_space);
}
