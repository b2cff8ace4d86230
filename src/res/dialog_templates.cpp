// The dialog templates of the program.
#include "platform/dialog_template.h"

namespace tacklet {

namespace {

// Common to the controls below. Without WS_VISIBLE, TemplateDialog::build() would hide the
// control.
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

// The ids must match the IDC_MEMO_ constants in memo_dialog.h, by which clicks are told apart. The
// order of the entries is the Tab order: text, OK, cancel, delete, colour, automatic size,
// although the colour list stands above OK. Each entry ends with x, y, width and height in dialog
// units. TemplateDialog does not use the template's own position, 39 and 53, because it centres
// itself.
DialogTemplate memoDialog() {
    return {"memodialog",
            "メモの編集",
            39,
            53,
            210,
            108,
            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {},
            0,
            {
                {1004, "IDC_MEMO_TEXT", ControlClass::Edit,
                 kChild | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_WANTRETURN |
                     ES_MULTILINE,
                 "", 13, 15, 125, 85},
                {1001, "IDC_MEMO_OK", ControlClass::Button, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON,
                 "&OK", 151, 32, 50, 14},
                {1002, "IDC_MEMO_CANCEL", ControlClass::Button, kChild | WS_TABSTOP | BS_PUSHBUTTON,
                 "ｷｬﾝｾﾙ", 151, 50, 50, 14},
                {1003, "IDC_MEMO_DELETE", ControlClass::Button, kChild | WS_TABSTOP | BS_PUSHBUTTON,
                 "消去", 151, 86, 50, 14},
                {1006, "IDC_MEMO_COLOUR", ControlClass::ComboBox,
                 kChild | WS_VSCROLL | WS_TABSTOP | CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST, "", 151,
                 15, 50, 45},
                {-1, "", ControlClass::Static, kChild | SS_LEFTNOWORDWRAP, "色：", 148, 5, 33, 8},
                {-1, "", ControlClass::Static, kChild | SS_LEFT, "メモ：", 8, 5, 27, 8},
                {1012, "IDC_MEMO_AUTOSIZE", ControlClass::Button, kChild | WS_TABSTOP | BS_CHECKBOX,
                 "ｻｲｽﾞ自動調整", 148, 70, 60, 12},
            }};
}

// The SS_BLACKRECT entry, one unit high at y 117, is the line that separates the texts from the OK
// button at y 126. TACKLET_VERSION has to be a string literal, since it is joined to the text
// before it at compile time. The empty face leaves the application font in use, as in the memo
// dialog.
DialogTemplate aboutDialog() {
    return {"aboutdialog",
            "Tackletのバージョン情報",
            25,
            17,
            235,
            148,
            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {},
            0,
            {
                {100, "IDC_ABOUT_OK", ControlClass::Button, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON,
                 "OK", 185, 126, 40, 14},
                {-1, "", ControlClass::Static, kChild | SS_BLACKRECT, "", 10, 117, 215, 1},
                {-1, "", ControlClass::Static, kChild | SS_CENTER, "バージョン " TACKLET_VERSION,
                 11, 38, 212, 10},
                {-1, "", ControlClass::Static, kChild | SS_CENTER, "デスクトップの付箋メモ", 65, 49,
                 105, 9},
                {-1, "", ControlClass::Static, kChild | SS_CENTER,
                 "Copyright (C) Tacklet 開発チーム", 17, 58, 200, 9},
                {-1, "", ControlClass::Static, kChild | SS_CENTER, "多くの協力者に感謝します", 57,
                 66, 120, 8},
                {-1, "", ControlClass::Static, kChild | SS_CENTER, "ご利用ありがとうございます", 62,
                 79, 110, 9},
            }};
}

}  // namespace

// Names are compared exactly, including case.
DialogTemplate dialogTemplate(std::string_view name) {
    if (name == "memodialog") {
        return memoDialog();
    }
    if (name == "aboutdialog") {
        return aboutDialog();
    }
    // An unknown name is not reported as an error: the result carries the name asked for, a size
    // of 0 by 0 and no controls.
    return {name, {}, 0, 0, 0, 0, 0, {}, 0, {}};
}

}  // namespace tacklet
