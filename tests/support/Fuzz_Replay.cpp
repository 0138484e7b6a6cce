// Runs a fuzz entry point without libFuzzer: every file of the corpus folder given as the
// first argument, then each of them cut short and with bytes flipped by a fixed generator, with a
// temporary folder of its own.
#include "Own_Temporary_Folder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void Run(const std::string &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
}

} // namespace

int main(int argc, char **argv)
{
    const Own_Temporary_Folder temporary_folder;
    std::vector<std::string> inputs {"", std::string(1, '\0'), std::string(4096, '\xff')};
    if (argc > 1 && std::filesystem::is_directory(argv[1])) {
        for (const auto &entry : std::filesystem::recursive_directory_iterator(argv[1])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    std::mt19937 random(12345);
    size_t runs = 0;
    for (const std::string &input : inputs) {
        Run(input);
        for (int round = 0; round < 200 && !input.empty(); ++round) {
            std::string mutated = input.substr(0, random() % (input.size() + 1));
            for (int flips = 1 + int(random() % 8); flips > 0 && !mutated.empty(); --flips)
                mutated[random() % mutated.size()] = char(random());
            Run(mutated);
            ++runs;
        }
    }
    std::printf("%zu inputs replayed\n", inputs.size() + runs);
    return 0;
}
