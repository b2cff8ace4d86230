// Marks an interface text for Qt's translation tools. lupdate finds the texts by this name in the
// source; the core keeps the Japanese text as it is, and the Qt layer shows its translation.
#pragma once

// The same definition as Qt's, so that either may come first.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
