// Stand-in for libFuzzer in ordinary builds: replays every file of the corpus folder
// given as the first argument, then a bounded number of inputs mutated from them with a
// fixed seed. It finds no new paths, but it keeps each harness building and exercised
// under the sanitizers of the build it is part of.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> ReadCorpus(const std::filesystem::path& folder)
{
    std::vector<std::string> inputs;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return inputs;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return inputs;
}

std::string Mutate(std::string input, std::mt19937& random)
{
    std::uniform_int_distribution<int> byte(0, 255);
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < edits; ++i) {
        const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
        switch (random() % 4) {
        case 0: input.insert(input.begin() + at, static_cast<char>(byte(random))); break;
        case 1:
            if (at < input.size()) input.erase(at, 1 + random() % 16);
            break;
        case 2:
            if (at < input.size()) input[at] = static_cast<char>(byte(random));
            break;
        default:
            if (!input.empty()) input.insert(at, input.substr(random() % input.size(), 32));
            break;
        }
    }
    return input;
}

void Run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> corpus = argc > 1 ? ReadCorpus(argv[1]) : std::vector<std::string>{};
    if (corpus.empty()) corpus.emplace_back();
    for (const auto& input : corpus) Run(input);

    std::mt19937 random(20261212);
    const int runs = argc > 2 ? std::stoi(argv[2]) : 3000;
    for (int i = 0; i < runs; ++i) Run(Mutate(corpus[random() % corpus.size()], random));
    std::printf("replayed %zu corpus inputs and %d mutations\n", corpus.size(), runs);
    return 0;
}
