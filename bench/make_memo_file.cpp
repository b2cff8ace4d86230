// Writes a data file of N memos of mixed sizes and Japanese texts spread over a 1024 x 768
// screen, and the same rectangles as plain numbers for the floor program.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/store/data_file.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_memo_file count data-file rectangles-file\n");
        return 2;
    }
    int count = std::atoi(argv[1]);
    std::vector<tacklet::MemoRecord> memos;
    std::ofstream rectangles(argv[3]);
    for (int i = 0; i < count; ++i) {
        std::int16_t w = static_cast<std::int16_t>(80 + (i * 37) % 160);
        std::int16_t h = static_cast<std::int16_t>(30 + (i * 53) % 90);
        std::int16_t x = static_cast<std::int16_t>((i * 97) % (1024 - w));
        std::int16_t y = static_cast<std::int16_t>((i * 61) % (768 - h));
        std::string text = std::string(1, static_cast<char>('1' + i % 4)) + "memo " +
                           std::to_string(i) +
                           " \x83\x81\x83\x82\r\n\x93\xfa\x96\x7b\x8c\xea line two";
        memos.push_back({x, y, w, h, text});
        rectangles << x << ' ' << y << ' ' << w << ' ' << h << '\n';
    }
    std::ofstream(argv[2], std::ios::binary) << tacklet::formatDataFile(memos);
    return 0;
}
