// Dialog templates: a dialog's caption, size and controls in dialog units, as data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tacklet {

// The style bits that matter for building a dialog.
enum WindowStyle : std::uint32_t {
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CAPTION = 0x00C00000,
    WS_BORDER = 0x00800000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    WS_SYSMENU = 0x00080000,
    WS_GROUP = 0x00020000,
    WS_TABSTOP = 0x00010000,
    DS_MODALFRAME = 0x80,
};

enum ButtonStyle : std::uint32_t {
    BS_PUSHBUTTON = 0,
    BS_DEFPUSHBUTTON = 1,
    BS_CHECKBOX = 2,
    BS_AUTOCHECKBOX = 3,
    BS_RADIOBUTTON = 4,
    BS_GROUPBOX = 7,
    BS_TYPEMASK = 0xF,
};

enum StaticStyle : std::uint32_t {
    SS_LEFT = 0,
    SS_CENTER = 1,
    SS_BLACKRECT = 4,
    SS_LEFTNOWORDWRAP = 0xC,
    SS_TYPEMASK = 0x1F,
    SS_NOPREFIX = 0x80,
};

enum EditStyle : std::uint32_t {
    ES_MULTILINE = 0x4,
    ES_AUTOVSCROLL = 0x40,
    ES_AUTOHSCROLL = 0x80,
    ES_WANTRETURN = 0x1000,
};

enum ComboStyle : std::uint32_t {
    CBS_SIMPLE = 0x1,
    CBS_DROPDOWNLIST = 0x3,
    CBS_TYPEMASK = 0x3,
    CBS_OWNERDRAWFIXED = 0x10,
    CBS_AUTOHSCROLL = 0x40,
    CBS_SORT = 0x100,
    CBS_HASSTRINGS = 0x200,
    CBS_DISABLENOSCROLL = 0x800,
};

enum class ControlClass { Button, Edit, Static, ComboBox };

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

struct ControlTemplate {
    int id;
    std::string_view name;  // the control's name in the program, empty for plain labels
    ControlClass controlClass;
    std::uint32_t style;
    std::string_view text;  // UTF-8; "&" marks a mnemonic; a source text of the translations
    int x, y, cx, cy;       // dialog units
};

struct DialogTemplate {
    std::string_view name;
    std::string_view caption;
    int x, y, cx, cy;
    std::uint32_t style;
    std::string_view fontFace;  // empty: the system font
    int fontPoints;
    std::vector<ControlTemplate> controls;
    std::string_view textArgument;  // what "%1" in a control's text stands for
};

// The program's dialog templates by name: "memodialog", "setupdialog", "CHOOSEFONTDLG",
// "aboutdialog". An unknown name gives a template without controls.
DialogTemplate dialogTemplate(std::string_view name);

// A label as shown: a mnemonic letter marked by the bytes 0x1E and 0x1F, and the kana letter
// that follows them as its alternative, become one "&" mnemonic.
std::string labelText(std::string_view templateText);

// Which control each label names, for every dialog alike: an edit box or a combo box, which
// show no text of their own, takes the label just above it (overlapping it across, at most
// kLabelGap dialog units up), else the one just before it on its row. For each control of
// `dialog`, the index of the control it labels, or nothing.
inline constexpr int kLabelGap = 10;
std::vector<std::optional<std::size_t>> labelledControls(const DialogTemplate& dialog);

}  // namespace tacklet
