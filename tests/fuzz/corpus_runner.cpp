// Runs every seed of a corpus folder, and truncations of each seed, through the
// fuzz entry point, so the seeds are exercised by every build without libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    std::error_code error;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], error)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(file), {} };
        // Every truncation of a small seed; about 500 evenly spaced ones of a larger seed.
        const std::size_t step = bytes.size() / 500 + 1;
        for (std::size_t length = 0; length < bytes.size(); length += step)
            LLVMFuzzerTestOneInput(bytes.data(), length);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++seeds;
    }
    if (error || seeds == 0) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 1;
    }
    std::printf("%d seeds and their truncations ran cleanly\n", seeds);
    return 0;
}
