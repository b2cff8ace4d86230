// Logical fonts and Qt fonts, both ways.
#pragma once

#include <QFont>

#include "core/platform/log_font.h"

namespace tacklet {

QFont toQFont(const LogFont& logFont);
LogFont toLogFont(const QFont& font);

// The application's default font, the one used when no memo font is stored.
LogFont systemLogFont();

TextMetrics measureFont(const QFont& font);

// The primary screen's logical dots per inch, 96 without a screen.
int screenDpi();

}  // namespace tacklet
