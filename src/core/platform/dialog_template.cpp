/*
 * Prepares dialog template data for display in two independent ways. One function rewrites the
 * mnemonic bytes of a text; the other matches labels to input controls by geometry alone. The
 * matching goes through the controls in template order and gives each input the nearest label
 * still free, so an earlier control has first choice.
 */
#include "core/platform/dialog_template.h"

namespace tacklet {

std::string labelText(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // The bound on i + 2 comes before the read of the closing byte; an incomplete marker falls
        // through and is copied as it is. For example, 0x1E, F, 0x1F and a kana letter become
        // "&F".
        if (text[i] == '\x1e' && i + 2 < text.size() && text[i + 2] == '\x1f') {
            out += '&';
            out += text[i + 1];
            i += 3;
            // The kana alternative: one character, whose UTF-8 form is one lead byte and its
            // continuation bytes.
            if (i < text.size() && static_cast<unsigned char>(text[i]) >= 0xC0) {
                ++i;
                while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
                    ++i;
                }
            }
            continue;
        }
        out += text[i++];
    }
    return out;
}

namespace {

bool isLabel(const ControlTemplate& c) {
    // The mask drops flags such as SS_NOPREFIX, which would otherwise defeat the comparisons
    // below.
    const std::uint32_t type = c.style & SS_TYPEMASK;
    return c.controlClass == ControlClass::Static && !c.text.empty() &&
           (type == SS_LEFT || type == SS_CENTER || type == SS_LEFTNOWORDWRAP);
}

bool takesALabel(const ControlTemplate& c) {
    return c.controlClass == ControlClass::Edit || c.controlClass == ControlClass::ComboBox;
}

bool overlap(int a, int aSize, int b, int bSize) {
    return a < b + bSize && b < a + aSize;
}

// How far the label lies from the control it would name, or nothing when it names none.
std::optional<int> labelDistance(const ControlTemplate& label, const ControlTemplate& control) {
    const int above = control.y - (label.y + label.cy);
    // From -1, so a label may run one unit into the control. A label at y 10 with height 8 lies 2
    // above a control at y 20.
    if (above >= -1 && above <= kLabelGap && overlap(label.x, label.cx, control.x, control.cx)) {
        return above;
    }
    const int before = control.x - (label.x + label.cx);
    if (before >= -1 && before <= kLabelGap && overlap(label.y, label.cy, control.y, control.cy)) {
        return before;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::optional<std::size_t>> labelledControls(const DialogTemplate& dialog) {
    const std::vector<ControlTemplate>& controls = dialog.controls;
    std::vector<std::optional<std::size_t>> labelled(controls.size());
    for (std::size_t c = 0; c < controls.size(); ++c) {
        if (!takesALabel(controls[c])) {
            continue;
        }
        std::optional<std::size_t> best;
        int bestDistance = 0;
        for (std::size_t l = 0; l < controls.size(); ++l) {
            // A label names at most one control, so one already given away is passed over.
            if (!isLabel(controls[l]) || labelled[l]) {
                continue;
            }
            const std::optional<int> d = labelDistance(controls[l], controls[c]);
            // The strict comparison keeps the label listed first when two are equally far.
            if (d && (!best || *d < bestDistance)) {
                best = l;
                bestDistance = *d;
            }
        }
        if (best) {
            labelled[*best] = c;
        }
    }
    return labelled;
}

}  // namespace tacklet
