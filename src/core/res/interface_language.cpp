/*
 * Picks the interface language by trying locale names in order of priority until one is served,
 * with a fallback at the end. The settings only borrow the environment's strings, so they must be
 * used before the environment changes.
 */
#include "core/res/interface_language.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tacklet {

namespace {

bool isCLocale(std::string_view name) {
    return name == "C" || name == "POSIX";
}

// "pt_BR.UTF-8@euro" is "pt_BR": the code set and the modifier do not choose texts.
std::string_view languageAndTerritory(std::string_view name) {
    return name.substr(0, name.find_first_of(".@"));
}

// What one locale name asks for: the source language, a translation, or nothing here.
std::optional<std::string> served(std::string_view name,
                                  const std::vector<std::string>& translations) {
    const std::string_view full = languageAndTerritory(name);
    const std::string_view language = full.substr(0, full.find('_'));
    // An empty entry, as between the colons of "de::fr", is skipped and does not end the search.
    if (full.empty()) {
        return std::nullopt;
    }
    if (isCLocale(full) || language == kSourceLanguage) {
        return std::string(kSourceLanguage);
    }
    // The exact territory goes first: "pt_BR" takes a "pt_BR" translation before "pt".
    for (std::string_view wanted : {full, language}) {
        if (std::find(translations.begin(), translations.end(), wanted) != translations.end()) {
            return std::string(wanted);
        }
    }
    return std::nullopt;
}

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string interfaceLanguage(const LocaleSettings& locale,
                              const std::vector<std::string>& translations) {
    std::string_view messages = "C";
    for (std::string_view v : {locale.all, locale.messages, locale.lang}) {
        if (!v.empty()) {
            messages = v;
            break;
        }
    }
    // Compares the uncut name: "C.UTF-8" does not switch LANGUAGE off, though served() later
    // treats it as the C locale.
    if (!isCLocale(messages)) {
        std::string_view list = locale.language;
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            if (auto chosen = served(list.substr(0, colon), translations)) {
                return *chosen;
            }
            // After the last entry there is no colon, and the emptied list ends the loop:
            // "pt_BR:de" leaves "de", then nothing.
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    if (auto chosen = served(messages, translations)) {
        return *chosen;
    }
    const bool hasFallback = std::find(translations.begin(), translations.end(),
                                       kFallbackLanguage) != translations.end();
    return std::string(hasFallback ? kFallbackLanguage : kSourceLanguage);
}

LocaleSettings localeFromEnvironment() {
    return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG")};
}

}  // namespace tacklet
