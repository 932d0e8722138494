#pragma once

// The error manager shared by the JPEG decoder and encoder. libjpeg reports a
// fatal error through error_exit, which must not return: it jumps back to the
// setjmp of the caller instead of ending the process as libjpeg's own handler
// does. Warnings (corrupt data, a file that ends early) let the work go on;
// libjpeg's own handler would print them on stderr.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf failure;

    // Puts this manager in charge of `info`'s errors.
    template <typename Info> void install(Info &info)
    {
        info.err = jpeg_std_error(&base);
        base.error_exit = jump_to_failure;
        base.emit_message = ignore_message;
    }

    [[noreturn]] static void jump_to_failure(j_common_ptr info)
    {
        std::longjmp(reinterpret_cast<JpegErrorManager *>(info->err)->failure, 1);
    }

    static void ignore_message(j_common_ptr, int) {}
};
