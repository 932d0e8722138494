// The ordinary build's main for a fuzz target: every file of the folders (or the files) named on
// the command line goes once through the target, in name order, so that a reproducer that comes
// back fails a test without a fuzzing compiler. The run fails when it finds no file at all.

#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputs_of(const std::vector<std::string> &arguments)
{
    std::vector<fs::path> inputs;
    for (const std::string &argument : arguments) {
        if (fs::is_directory(argument)) {
            for (const fs::directory_entry &entry : fs::directory_iterator(argument)) {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
        } else if (fs::is_regular_file(argument)) {
            inputs.emplace_back(argument);
        } else {
            std::fprintf(stderr, "no such corpus: %s\n", argument.c_str());
            return {};
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<uint8_t> contents_of(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    LLVMFuzzerInitialize(&argc, &argv);
    const std::vector<fs::path> inputs = inputs_of(arguments);
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s corpus-folder-or-file...: no input found\n", argv[0]);
        return 1;
    }
    for (const fs::path &input : inputs) {
        std::printf("%s\n", input.c_str());
        std::fflush(stdout);
        const std::vector<uint8_t> bytes = contents_of(input);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
