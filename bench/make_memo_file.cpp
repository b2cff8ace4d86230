// Writes a data file of N memos of mixed sizes, colours and Japanese texts spread over the
// screen, and the same memos as plain lines for the floor program: "x y width height colour
// text", colour 1 to 4 as the memo's first byte says (0 for white), the text in UTF-8 with its
// line breaks written as \n and backslashes as \\.
//
//   make_memo_file count data-file memo-list [screen-width screen-height]   (1024 x 768)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/memo/palette.h"
#include "core/platform/memo_text_codec.h"
#include "core/store/data_file.h"

namespace {

// What a memo window shows of its text: one line break for each CR LF.
std::string listedText(tacklet::MemoTextCodec& codec, const std::string& windowText) {
    std::string shown;
    for (char c : codec.shown(std::string_view(windowText).substr(1))) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\\') {
            shown += "\\\\";
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr,
                     "usage: make_memo_file count data-file memo-list [screen-width "
                     "screen-height]\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const int screenWidth = argc == 6 ? std::atoi(argv[4]) : 1024;
    const int screenHeight = argc == 6 ? std::atoi(argv[5]) : 768;
    std::vector<tacklet::MemoRecord> memos;
    std::ofstream list(argv[3], std::ios::binary);
    tacklet::MemoTextCodec codec;
    for (int i = 0; i < count; ++i) {
        std::int16_t w = static_cast<std::int16_t>(80 + (i * 37) % 160);
        std::int16_t h = static_cast<std::int16_t>(30 + (i * 53) % 90);
        std::int16_t x = static_cast<std::int16_t>((i * 97) % (screenWidth - w));
        std::int16_t y = static_cast<std::int16_t>((i * 61) % (screenHeight - h));
        std::string text = std::string(1, static_cast<char>('1' + i % 4)) + "memo " +
                           std::to_string(i) + " メモ\r\n日本語 line two";
        auto colour = tacklet::paletteIndex(text);
        list << x << ' ' << y << ' ' << w << ' ' << h << ' ' << (colour ? *colour + 1 : 0) << ' '
             << listedText(codec, text) << '\n';
        memos.push_back({x, y, w, h, std::move(text)});
    }
    std::ofstream(argv[2], std::ios::binary) << tacklet::formatDataFile(memos);
    return 0;
}
