// Logical fonts and Qt fonts, both ways.
#pragma once

#include <QFont>

#include "core/platform/log_font.h"

namespace tacklet {

QFont toQFont(const LogFont& logFont);

// The colour emoji font the package recommends (Debian: fonts-noto-color-emoji).
inline constexpr char kEmojiFamily[] = "Noto Color Emoji";
// `font`, with emoji taken from the colour emoji font where the font has none: before any
// other font of the system, which may draw them in black or as empty boxes.
QFont withEmojiFallback(QFont font);
LogFont toLogFont(const QFont& font);

// The application's default font, the one used when no memo font is stored.
LogFont systemLogFont();

TextMetrics measureFont(const QFont& font);

// The primary screen's logical dots per inch, 96 without a screen.
int screenDpi();

}  // namespace tacklet
