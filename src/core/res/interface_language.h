// Which language the interface speaks, chosen from the locale the way gettext chooses a
// program's messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tacklet {

// The language of the texts in the source: shown as they are, with no translation.
inline constexpr std::string_view kSourceLanguage = "ja";
// For every locale that no translation serves, as long as there is this translation.
inline constexpr std::string_view kFallbackLanguage = "en";

// The values of LANGUAGE, LC_ALL, LC_MESSAGES and LANG, each empty when unset.
struct LocaleSettings {
    std::string_view language;
    std::string_view all;
    std::string_view messages;
    std::string_view lang;
};

// The locale that messages follow is the first of LC_ALL, LC_MESSAGES and LANG that is set, or
// "C". Asked in turn: the entries of the colon list LANGUAGE (ignored when that locale is "C" or
// "POSIX", as gettext ignores it), then that locale. An entry of Japanese, or of the C locale
// ("C", "POSIX", "C.UTF-8"), gives the source language; another gives the translation of its
// language and territory ("pt_BR"), else of its language ("pt"), when `translations` has one.
// When no entry is served: kFallbackLanguage, or the source language without that translation.
std::string interfaceLanguage(const LocaleSettings& locale,
                              const std::vector<std::string>& translations);

// The same, from the program's environment.
LocaleSettings localeFromEnvironment();

}  // namespace tacklet
