// The ids of the controls of the dialog templates: each has its one home here, beside the
// templates that place them (dialog_templates.cpp).
#pragma once

#include "core/store/settings.h"

namespace tacklet {

// "memodialog"
inline constexpr int IDC_MEMO_OK = 1001;
inline constexpr int IDC_MEMO_CANCEL = 1002;
inline constexpr int IDC_MEMO_DELETE = 1003;
inline constexpr int IDC_MEMO_TEXT = 1004;
inline constexpr int IDC_MEMO_COLOUR = 1006;
inline constexpr int IDC_MEMO_AUTOSIZE = 1012;

// "setupdialog".
inline constexpr int IDC_SET_OK = 1001;
inline constexpr int IDC_SET_CANCEL = 1002;
inline constexpr int IDC_ALIGN_LEFT_TOP = 1013;
inline constexpr int IDC_ALIGN_RIGHT_TOP_LEFTALIGNED = 1014;
inline constexpr int IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED = 1015;
inline constexpr int IDC_SET_CONFIRM_DELETE = 1016;
inline constexpr int IDC_SET_FONT = 1017;
inline constexpr int IDC_SET_ADJUST_AFTER_FONT = 1018;

// "CHOOSEFONTDLG": the standard ids of the system's font dialog.
inline constexpr int IDC_FONT_NAME_LABEL = 1088;
inline constexpr int IDC_FONT_NAME = 1136;
inline constexpr int IDC_FONT_STYLE_LABEL = 1089;
inline constexpr int IDC_FONT_STYLE = 1137;
inline constexpr int IDC_FONT_SIZE_LABEL = 1090;
inline constexpr int IDC_FONT_SIZE = 1138;
inline constexpr int IDC_FONT_EFFECTS_BUTTON = 1026;
inline constexpr int IDC_FONT_HELP = 1038;
inline constexpr int IDC_FONT_EFFECTS = 1072;
inline constexpr int IDC_FONT_STRIKEOUT = 1040;
inline constexpr int IDC_FONT_UNDERLINE = 1041;
inline constexpr int IDC_FONT_COLOUR_LABEL = 1091;
inline constexpr int IDC_FONT_COLOUR = 1139;
inline constexpr int IDC_FONT_SAMPLE_GROUP = 1073;
inline constexpr int IDC_FONT_SCRIPT = 1093;
inline constexpr int IDC_FONT_SAMPLE = 1092;

// "aboutdialog"
inline constexpr int IDC_ABOUT_OK = 100;

}  // namespace tacklet
