#pragma once

// The error manager shared by the JPEG decoder and encoder. libjpeg reports a
// fatal error through error_exit, which must not return: it jumps back to the
// setjmp of the caller instead of ending the process as libjpeg's own handler
// does. Warnings (corrupt data, a file that ends early) let the work go on:
// they are counted, the first one kept, where libjpeg's own handler would
// print them on stderr.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf failure;
    // The code of the first warning since forget_warnings (a JWRN_ code of
    // jerror.h); 0 without any.
    int first_warning = 0;

    // Puts this manager in charge of `info`'s errors.
    template <typename Info> void install(Info &info)
    {
        info.err = jpeg_std_error(&base);
        base.error_exit = jump_to_failure;
        base.emit_message = note_message;
    }

    void forget_warnings()
    {
        base.num_warnings = 0;
        first_warning = 0;
    }

    [[noreturn]] static void jump_to_failure(j_common_ptr info)
    {
        std::longjmp(reinterpret_cast<JpegErrorManager *>(info->err)->failure, 1);
    }

    // Level -1 is a warning; the others trace what libjpeg reads.
    static void note_message(j_common_ptr info, int level)
    {
        if (level >= 0)
            return;
        auto *manager = reinterpret_cast<JpegErrorManager *>(info->err);
        if (manager->base.num_warnings++ == 0)
            manager->first_warning = manager->base.msg_code;
    }
};
