#pragma once

// What the fuzz targets share. Each target is one file that defines LLVMFuzzerTestOneInput;
// libFuzzer calls it under the sanitizers, and replay_main.cpp once for each file of the
// target's corpus in the ordinary build. LLVMFuzzerInitialize, here, starts the Qt application
// every target has: offscreen, with Qt's debug and warning messages kept out of the output.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

inline QByteArray input_bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A property that the reader promises and the input broke: the target stops there, which
// libFuzzer reports as a crash with the input that did it.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            fuzz_check_failed(#condition, __FILE__, __LINE__);                                               \
    } while (false)

[[noreturn]] void fuzz_check_failed(const char *condition, const char *file, int line);

// A private folder for the files that a reader opens by their path; it lasts as long as the
// program.
QString scratch_path(const QString &name);

// Writes `bytes` to the scratch file `name`, its folders made as needed, and gives its path.
QString write_scratch_file(const QString &name, const QByteArray &bytes);
