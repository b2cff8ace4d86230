// The dialog templates of the program.
#include "core/platform/dialog_template.h"
#include "core/res/resource_ids.h"
#include "core/res/translatable.h"

namespace tacklet {

namespace {

// The base style of a control that starts out visible. A control that must exist but start hidden
// leaves WS_VISIBLE out, as IDC_FONT_SAMPLE and the kHidden controls of the font dialog do.
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Everything goes by position, here and in the other templates: name, caption, x, y, width,
// height, style, font name and size, then the controls. The order of the controls is the tab order
// in Win32, so the text comes first. ES_WANTRETURN lets Enter break a line there instead of
// pressing the default button. The colour list's height of 45 counts its dropped part, as Win32
// has it: 15 + 45 = 60 reaches past the top of OK at 32, but the closed box does not. The id -1
// marks labels that no code finds by id.
DialogTemplate memoDialog() {
    return {"memodialog",
            QT_TRANSLATE_NOOP("memodialog", "メモの編集"),
            39,
            53,
            210,
            108,
            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {},
            0,
            {
                {IDC_MEMO_TEXT, "IDC_MEMO_TEXT", ControlClass::Edit,
                 kChild | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_WANTRETURN |
                     ES_MULTILINE,
                 "", 13, 15, 125, 85},
                {IDC_MEMO_OK, "IDC_MEMO_OK", ControlClass::Button,
                 kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, QT_TRANSLATE_NOOP("memodialog", "&OK"),
                 151, 32, 50, 14},
                {IDC_MEMO_CANCEL, "IDC_MEMO_CANCEL", ControlClass::Button,
                 kChild | WS_TABSTOP | BS_PUSHBUTTON, QT_TRANSLATE_NOOP("memodialog", "ｷｬﾝｾﾙ"), 151,
                 50, 50, 14},
                {IDC_MEMO_DELETE, "IDC_MEMO_DELETE", ControlClass::Button,
                 kChild | WS_TABSTOP | BS_PUSHBUTTON, QT_TRANSLATE_NOOP("memodialog", "消去"), 151,
                 86, 50, 14},
                {IDC_MEMO_COLOUR, "IDC_MEMO_COLOUR", ControlClass::ComboBox,
                 kChild | WS_VSCROLL | WS_TABSTOP | CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST, "", 151,
                 15, 50, 45},
                {-1, "", ControlClass::Static, kChild | SS_LEFTNOWORDWRAP,
                 QT_TRANSLATE_NOOP("memodialog", "色："), 148, 5, 33, 8},
                {-1, "", ControlClass::Static, kChild | SS_LEFT,
                 QT_TRANSLATE_NOOP("memodialog", "メモ："), 8, 5, 27, 8},
                {IDC_MEMO_AUTOSIZE, "IDC_MEMO_AUTOSIZE", ControlClass::Button,
                 kChild | WS_TABSTOP | BS_CHECKBOX, QT_TRANSLATE_NOOP("memodialog", "ｻｲｽﾞ自動調整"),
                 148, 70, 60, 12},
            },
            {}};
}

// A group box is a plain entry in the same list: only the rectangles put a control inside it. The
// second frame spans 9 to 215 across and 62 to 110 down, so it holds the font button (155 to 209,
// 88 to 104) as well as both check boxes. That button shares left edge 155 and width 54 with OK
// and Cancel, which makes the three one column for growToFit, though only one of them is framed.
// Ids need to be unique only within a dialog: IDC_SET_OK and IDC_MEMO_OK are both 1001.
DialogTemplate setupDialog() {
    // Not the automatic style: in Win32 a click neither marks such a button nor clears its
    // neighbours, so the dialog's code has to set all three. Their ids come from settings.h, and a
    // new arrangement mode must not take the value of another control here, such as 1001 or 1016.
    constexpr std::uint32_t kRadio = kChild | WS_TABSTOP | BS_RADIOBUTTON;
    // Here too the click changes nothing by itself, unlike the BS_AUTOCHECKBOX boxes of the font
    // dialog.
    constexpr std::uint32_t kCheck = kChild | WS_TABSTOP | BS_CHECKBOX;
    return {
        "setupdialog",
        QT_TRANSLATE_NOOP("setupdialog", "Tackletの設定"),
        162,
        91,
        222,
        117,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        {},
        0,
        {
            {-1, "", ControlClass::Button, kChild | BS_GROUPBOX,
             QT_TRANSLATE_NOOP("setupdialog", "メモの整列"), 9, 7, 132, 47},
            {IDC_SET_OK, "IDC_SET_OK", ControlClass::Button, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON,
             QT_TRANSLATE_NOOP("setupdialog", "&OK"), 155, 13, 54, 16},
            {IDC_SET_CANCEL, "IDC_SET_CANCEL", ControlClass::Button,
             kChild | WS_TABSTOP | BS_PUSHBUTTON, QT_TRANSLATE_NOOP("setupdialog", "ｷｬﾝｾﾙ"), 155,
             37, 54, 16},
            {IDC_SET_FONT, "IDC_SET_FONT", ControlClass::Button,
             kChild | WS_TABSTOP | BS_PUSHBUTTON, QT_TRANSLATE_NOOP("setupdialog", "ﾌｫﾝﾄの指定..."),
             155, 88, 54, 16},
            {IDC_ALIGN_LEFT_TOP, "IDC_ALIGN_LEFT_TOP", ControlClass::Button, kRadio,
             QT_TRANSLATE_NOOP("setupdialog", "左-上"), 17, 19, 36, 12},
            {IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED, "IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED",
             ControlClass::Button, kRadio, QT_TRANSLATE_NOOP("setupdialog", "右-上 (右揃え)"), 68,
             19, 68, 12},
            {IDC_ALIGN_RIGHT_TOP_LEFTALIGNED, "IDC_ALIGN_RIGHT_TOP_LEFTALIGNED",
             ControlClass::Button, kRadio, QT_TRANSLATE_NOOP("setupdialog", "右-上 (左揃え)"), 68,
             35, 66, 12},
            {-1, "", ControlClass::Button, kChild | BS_GROUPBOX,
             QT_TRANSLATE_NOOP("setupdialog", "その他"), 9, 62, 206, 48},
            {IDC_SET_CONFIRM_DELETE, "IDC_SET_CONFIRM_DELETE", ControlClass::Button, kCheck,
             QT_TRANSLATE_NOOP("setupdialog", "メモ消去の確認"), 17, 74, 74, 12},
            {IDC_SET_ADJUST_AFTER_FONT, "IDC_SET_ADJUST_AFTER_FONT", ControlClass::Button, kCheck,
             QT_TRANSLATE_NOOP("setupdialog", "ﾌｫﾝﾄの指定後、ｻｲｽﾞ自動調整"), 17, 91, 120, 12},
        },
        {}};
}

// The font dialog, with the standard control ids of the system's font dialog. The controls
// below the visible area exist, hidden and disabled.
DialogTemplate chooseFontDialog() {
    // Disabled as well as invisible, because the Win32 dialog manager can still act on the
    // mnemonic of a control that is merely hidden. These controls start at y 160 or lower, in a
    // dialog 126 high.
    constexpr std::uint32_t kHidden = WS_CHILD | WS_DISABLED;
    // The mnemonic texts are split into pieces because a hex escape takes every hex digit that
    // follows: "\x1eF" would be the single character 0x1EF, while "\x1e" "F" is 0x1E and then F. A
    // and C need the split too; the other letters follow the same pattern. The CBS_SIMPLE boxes
    // keep their lists open, so their height of 54 is really filled: 13 + 54 = 67 ends just above
    // the sample frame at 72. The sample text lies inside that frame but starts hidden, without
    // being disabled.
    return {
        "CHOOSEFONTDLG",
        QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "フォントの指定"),
        92,
        21,
        264,
        126,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | 0x40,
        "System",
        8,
        {
            {IDC_FONT_NAME_LABEL, "stc1", ControlClass::Static, kChild | SS_LEFT,
             //: The letter between 0x1E and 0x1F is the mnemonic, "&F" in a translation.
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                               "ﾌｫﾝﾄ名(\x1e"
                               "F\x1f"
                               "ﾌ):"),
             5, 3, 53, 9},
            {IDC_FONT_NAME, "cmb1", ControlClass::ComboBox,
             kChild | WS_VSCROLL | WS_TABSTOP | CBS_DISABLENOSCROLL | CBS_HASSTRINGS | CBS_SORT |
                 CBS_AUTOHSCROLL | CBS_OWNERDRAWFIXED | CBS_SIMPLE,
             "", 3, 13, 94, 54},
            {IDC_FONT_STYLE_LABEL, "stc2", ControlClass::Static, kChild | SS_LEFT,
             //: The letter between 0x1E and 0x1F is the mnemonic, "&Y" in a translation.
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                               "ｽﾀｲﾙ(\x1e"
                               "Y\x1f"
                               "ｽ):"),
             107, 3, 48, 9},
            {IDC_FONT_STYLE, "cmb2", ControlClass::ComboBox,
             kChild | WS_VSCROLL | WS_TABSTOP | CBS_DISABLENOSCROLL | CBS_SIMPLE, "", 104, 13, 64,
             54},
            {IDC_FONT_SIZE_LABEL, "stc3", ControlClass::Static, kChild | SS_LEFT,
             //: The letter between 0x1E and 0x1F is the mnemonic, "&S" in a translation.
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                               "ｻｲｽﾞ(\x1e"
                               "S\x1f"
                               "ｻ):"),
             178, 3, 35, 9},
            {IDC_FONT_SIZE, "cmb3", ControlClass::ComboBox,
             kChild | WS_VSCROLL | WS_TABSTOP | CBS_DISABLENOSCROLL | CBS_HASSTRINGS | CBS_SORT |
                 CBS_OWNERDRAWFIXED | CBS_SIMPLE,
             "", 175, 13, 32, 54},
            {IDOK, "IDOK", ControlClass::Button, kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON,
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "OK"), 214, 6, 48, 14},
            {IDCANCEL, "IDCANCEL", ControlClass::Button,
             kChild | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON,
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "ｷｬﾝｾﾙ"), 214, 23, 48, 14},
            {IDC_FONT_EFFECTS_BUTTON, "psh3", ControlClass::Button, kHidden | BS_PUSHBUTTON,
             //: The letter between 0x1E and 0x1F is the mnemonic, "&A" in a translation.
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                               "文字飾り(\x1e"
                               "A\x1f"
                               "ﾃ)"),
             215, 160, 48, 14},
            {IDC_FONT_HELP, "pshHelp", ControlClass::Button, kHidden | BS_PUSHBUTTON,
             //: The letter between 0x1E and 0x1F is the mnemonic, "&H" in a translation.
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                               "ﾍﾙﾌﾟ(\x1e"
                               "H\x1f"
                               "ﾍ)"),
             215, 177, 48, 14},
            {IDC_FONT_EFFECTS, "grp1", ControlClass::Button, kHidden | BS_GROUPBOX,
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "文字飾り"), 5, 160, 93, 34},
            {IDC_FONT_STRIKEOUT, "chx1", ControlClass::Button, kHidden | BS_AUTOCHECKBOX,
             //: The letter between 0x1E and 0x1F is the mnemonic, "&K" in a translation.
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                               "取り消し線(\x1e"
                               "K\x1f"
                               "ﾄ)"),
             16, 170, 75, 10},
            {IDC_FONT_UNDERLINE, "chx2", ControlClass::Button, kHidden | BS_AUTOCHECKBOX,
             //: The letter between 0x1E and 0x1F is the mnemonic, "&U" in a translation.
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                               "下線(\x1e"
                               "U\x1f"
                               "ｾ)"),
             16, 182, 50, 10},
            {IDC_FONT_COLOUR_LABEL, "stc4", ControlClass::Static, kHidden | SS_LEFT,
             //: The letter between 0x1E and 0x1F is the mnemonic, "&C" in a translation.
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                               "色(\x1e"
                               "C\x1f"
                               "ｲ):"),
             7, 199, 30, 9},
            {IDC_FONT_COLOUR, "cmb4", ControlClass::ComboBox,
             kHidden | WS_BORDER | WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL |
                 CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST,
             "", 9, 209, 84, 100},
            {IDC_FONT_SAMPLE_GROUP, "grp2", ControlClass::Button, kChild | WS_GROUP | BS_GROUPBOX,
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "サンプル"), 107, 72, 151, 49},
            {IDC_FONT_SCRIPT, "stc6", ControlClass::Static, kChild | SS_NOPREFIX | SS_LEFT, "", 107,
             124, 151, 24},
            {IDC_FONT_SAMPLE, "stc5", ControlClass::Static,
             WS_CHILD | WS_GROUP | SS_NOPREFIX | SS_CENTER,
             QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "AaBbYyZz"), 110, 81, 143, 37},
        },
        {}};
}

// The one template that fills its last field, with the version that belongs to the %1 in its text.
// Nothing is put in here: the text still holds %1, and a translation has to keep it. The centred
// labels share the dialog's middle, about 117 of 235 (17 + 200 / 2, 57 + 120 / 2), so a moved or
// resized one should keep that centre to stay in line. The black rectangle of height 1 is a
// dividing line, and it ends at 225, where the OK button does.
DialogTemplate aboutDialog() {
    return {
        "aboutdialog",
        QT_TRANSLATE_NOOP("aboutdialog", "Tackletのバージョン情報"),
        25,
        17,
        235,
        148,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        {},
        0,
        {
            {IDC_ABOUT_OK, "IDC_ABOUT_OK", ControlClass::Button,
             kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, QT_TRANSLATE_NOOP("aboutdialog", "OK"), 185,
             126, 40, 14},
            {-1, "", ControlClass::Static, kChild | SS_BLACKRECT, "", 10, 117, 215, 1},
            {-1, "", ControlClass::Static, kChild | SS_CENTER,
             //: %1: the version number.
             QT_TRANSLATE_NOOP("aboutdialog", "バージョン %1"), 11, 38, 212, 10},
            {-1, "", ControlClass::Static, kChild | SS_CENTER,
             QT_TRANSLATE_NOOP("aboutdialog", "デスクトップの付箋メモ"), 65, 49, 105, 9},
            {-1, "", ControlClass::Static, kChild | SS_CENTER,
             QT_TRANSLATE_NOOP("aboutdialog", "Copyright (C) Tacklet 開発チーム"), 17, 58, 200, 9},
            {-1, "", ControlClass::Static, kChild | SS_CENTER,
             QT_TRANSLATE_NOOP("aboutdialog", "多くの協力者に感謝します"), 57, 66, 120, 8},
            {-1, "", ControlClass::Static, kChild | SS_CENTER,
             QT_TRANSLATE_NOOP("aboutdialog", "ご利用ありがとうございます"), 62, 79, 110, 9},
        },
        TACKLET_VERSION};
}

}  // namespace

// Builds the template anew at each call. A new dialog needs its own function and a branch here,
// and its texts use the template's name as their translation context, as the existing ones do.
DialogTemplate dialogTemplate(std::string_view name) {
    if (name == "memodialog") {
        return memoDialog();
    }
    if (name == "setupdialog") {
        return setupDialog();
    }
    // The comparison is exact, so the capitals count, although Win32 itself ignores case in
    // resource names.
    if (name == "CHOOSEFONTDLG") {
        return chooseFontDialog();
    }
    if (name == "aboutdialog") {
        return aboutDialog();
    }
    // An unknown name is no error: the result carries that name, but has no size and no controls.
    // An empty control list tells it apart, since each real template has some.
    return {name, {}, 0, 0, 0, 0, 0, {}, 0, {}, {}};
}

}  // namespace tacklet
