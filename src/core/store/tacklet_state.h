// The program's shared state: owned by the application, handed by reference to what needs it.
#pragma once

#include <string>

#include "core/platform/log_font.h"

namespace tacklet {

inline constexpr int kAlignLeftTop = 1013;
inline constexpr int kAlignRightTopLeftAligned = 1014;
inline constexpr int kAlignRightTopRightAligned = 1015;

inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;
inline constexpr int kDialogDelete = 3;

struct TackletState {
    LogFont MemoFont;
    TextMetrics MemoTextMetrics;
    int AlignPos = kAlignLeftTop;
    int DestroyCheck = 1;
    int AdjustAfterFont = 1;
    int DialogBusy = 0;
    int ResizeAfterEdit = 1;
    int AutoSizeChecked = 0;
    int MemoDialogResult = kDialogCancel;
    int MemoDialogIsNew = 0;
    std::string MemoText;    // colour code and memo text of the memo being edited
    std::string ProgramDir;  // the executable's directory, with a trailing '/'
};

}  // namespace tacklet
