/*
 * Converts between the stored LogFont record and QFont, and measures fonts for the rest of the
 * program. Face names pass through code page 932 in both directions, and pitch and family share
 * one byte. Heights are not symmetric: a record may give an em or a whole cell, but what is
 * written back is an em in pixels.
 */
#include "ui/platform/font_conversion.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <algorithm>

#include "core/platform/code_page.h"

namespace tacklet {

namespace {

// The high four bits hold the family; the low bits, masked off here, hold the pitch that toQFont()
// tests by itself.
QFont::StyleHint styleHintOf(std::uint8_t pitchAndFamily) {
    switch (pitchAndFamily & 0xF0) {
        case kFamilyRoman:
            return QFont::Serif;
        case kFamilySwiss:
            return QFont::SansSerif;
        case kFamilyModern:
            return QFont::Monospace;
        case kFamilyScript:
            return QFont::Cursive;
        case kFamilyDecorative:
            return QFont::Decorative;
        default:
            return QFont::AnyStyle;
    }
}

// Reverses styleHintOf(); a hint with no family gives 0, which leaves the family bits clear beside
// the pitch.
std::uint8_t familyOf(QFont::StyleHint hint) {
    switch (hint) {
        case QFont::Serif:
            return kFamilyRoman;
        case QFont::SansSerif:
            return kFamilySwiss;
        case QFont::Monospace:
            return kFamilyModern;
        case QFont::Cursive:
            return kFamilyScript;
        case QFont::Decorative:
            return kFamilyDecorative;
        default:
            return 0;
    }
}

}  // namespace

QFont withEmojiFallback(QFont font) {
    QStringList families = font.families();
    if (families.isEmpty()) {
        families << font.family();
    }
    // Appended last, so the font's own families are tried first; a font that already lists it is
    // not given it twice.
    if (!families.contains(QLatin1String(kEmojiFamily))) {
        families << QLatin1String(kEmojiFamily);
    }
    font.setFamilies(families);
    return font;
}

QFont toQFont(const LogFont& logFont) {
    Cp932 cp932;
    QFont font(QString::fromStdString(cp932.toUtf8(logFont.faceName())));
    QFont::StyleHint hint = styleHintOf(logFont.lfPitchAndFamily);
    font.setStyleHint(hint);
    if ((logFont.lfPitchAndFamily & 0x03) == kFixedPitch) {
        font.setFixedPitch(true);
    }
    if (logFont.lfHeight < 0) {
        font.setPixelSize(-logFont.lfHeight);
    } else if (logFont.lfHeight > 0) {
        // A positive height is the whole character cell, internal leading included: the
        // largest em whose cell is no taller. The cell grows with the em, so a guess from one
        // measurement is refined a step at a time.
        const int cell = logFont.lfHeight;
        // Each probe changes the font's own pixel size, so the chosen em must be set again after
        // the search.
        auto cellOf = [&font](int em) {
            font.setPixelSize(em);
            return QFontMetrics(font).height();
        };
        // Scales by the measured ratio: for a cell of 20 whose em of 20 measures 25, the guess is
        // 20 * 20 / 25 = 16. Both max calls keep the divisor and the em at 1 or more.
        int em = std::max(1, cell * cell / std::max(1, cellOf(cell)));
        while (em > 1 && cellOf(em) > cell) {
            --em;
        }
        // The bound of twice the cell ends the search even if the measured height stops growing.
        while (em < 2 * cell && cellOf(em + 1) <= cell) {
            ++em;
        }
        font.setPixelSize(em);
    }
    // A weight of 0 or less counts as normal; others are held to the 1 to 1000 that QFont accepts.
    if (logFont.lfWeight > 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(logFont.lfWeight, 1, 1000)));
    } else {
        font.setWeight(QFont::Normal);
    }
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return font;
}

LogFont toLogFont(const QFont& font) {
    LogFont logFont;
    QFontInfo info(font);
    // A font sized in points has a pixelSize() of -1, so the resolved font supplies the pixels.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : info.pixelSize();
    logFont.lfHeight = static_cast<std::int16_t>(-pixels);
    logFont.lfWeight = static_cast<std::int16_t>(font.weight());
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    bool japanese = QFontDatabase::writingSystems(font.family()).contains(QFontDatabase::Japanese);
    logFont.lfCharSet = japanese ? kShiftJisCharSet : kAnsiCharSet;
    bool fixed = font.fixedPitch() || info.fixedPitch();
    logFont.lfPitchAndFamily = static_cast<std::uint8_t>((fixed ? kFixedPitch : kVariablePitch) |
                                                         familyOf(font.styleHint()));
    Cp932 cp932;
    // A family name that code page 932 cannot express leaves the record's face name as it was
    // constructed.
    if (auto face = cp932.fromUtf8(font.family().toStdString())) {
        logFont.setFaceName(*face);
    }
    return logFont;
}

LogFont systemLogFont() {
    // The family that the system font really is, not an alias such as "Sans Serif", so that
    // the font dialog finds it among the installed fonts.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setFamily(QFontInfo(font).family());
    return toLogFont(font);
}

int screenDpi() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
}

TextMetrics measureFont(const QFont& font) {
    TextMetrics metrics;
    metrics.tmHeight = QFontMetrics(font).height();
    return metrics;
}

}  // namespace tacklet
