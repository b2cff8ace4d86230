/*
 * Checks which interface language follows from the four locale settings and the list of
 * translations at hand. The settings are weighed first, then matched against the translations,
 * with English as the fallback and Japanese, the source language, where no translation applies.
 * One table runs against a fixed list of translations, and a second test varies the list for a
 * single locale.
 */
#include <gtest/gtest.h>

#include "core/res/interface_language.h"

namespace tacklet {
namespace {

TEST(InterfaceLanguage, FollowsTheLocaleAsGettextDoes) {
    struct Case {
        const char* name;
        // All four are strings, so a value in the wrong position still compiles and quietly tests
        // another variable.
        LocaleSettings locale;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* chosen;
    } cases[] = {
        {"nothing set is the C locale", {"", "", "", ""}, "ja"},
        {"C", {"", "", "", "C"}, "ja"},
        {"POSIX", {"", "", "", "POSIX"}, "ja"},
        {"C with a code set", {"", "", "", "C.UTF-8"}, "ja"},
        {"Japanese", {"", "", "", "ja_JP.UTF-8"}, "ja"},
        {"Japanese in another code set", {"", "", "", "ja_JP.eucJP"}, "ja"},
        {"Japanese without a territory", {"", "", "", "ja"}, "ja"},
        {"English", {"", "", "", "en_US.UTF-8"}, "en"},
        {"English with a modifier", {"", "", "", "en_GB.UTF-8@euro"}, "en"},
        {"a language without a translation", {"", "", "", "de_DE.UTF-8"}, "en"},
        {"a translation for the language and territory", {"", "", "", "pt_BR.UTF-8"}, "pt_BR"},
        {"a translation for the language only", {"", "", "", "fr_CA.UTF-8"}, "fr"},
        {"a territory's translation serves no other", {"", "", "", "pt_PT.UTF-8"}, "en"},
        {"LC_ALL before LC_MESSAGES and LANG", {"", "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP"}, "en"},
        {"LC_ALL of C before LANG", {"", "C", "", "en_US.UTF-8"}, "ja"},
        {"LC_MESSAGES before LANG", {"", "", "ja_JP.UTF-8", "en_US.UTF-8"}, "ja"},
        {"LANGUAGE before the locale", {"en", "", "", "ja_JP.UTF-8"}, "en"},
        {"LANGUAGE, Japanese first", {"ja:en", "", "", "en_US.UTF-8"}, "ja"},
        {"LANGUAGE, the first one served", {"de:fr:en", "", "", "en_US.UTF-8"}, "fr"},
        {"LANGUAGE with empty entries", {"::fr", "", "", "en_US.UTF-8"}, "fr"},
        {"LANGUAGE of C stands for the source", {"C:en", "", "", "en_US.UTF-8"}, "ja"},
        {"LANGUAGE none served, then the locale", {"de:it", "", "", "ja_JP.UTF-8"}, "ja"},
        {"LANGUAGE none served, nor the locale", {"de:it", "", "", "ru_RU.UTF-8"}, "en"},
        {"LANGUAGE is ignored in the C locale", {"en", "", "", "C"}, "ja"},
        {"LANGUAGE is ignored with no locale", {"en", "", "", ""}, "ja"},
        {"LANGUAGE counts in C with a code set", {"en", "", "", "C.UTF-8"}, "en"},
    };
    // "ja" is absent because the source text needs no translation. "pt_BR" stands without a plain
    // "pt", so pt_PT falls back to "en", while "fr" also serves fr_CA.
    const std::vector<std::string> translations{"en", "fr", "pt_BR"};
    for (const Case& c : cases) {
        // With LANGUAGE "de:fr:en", "de" has no translation and "fr" is the first that has, so it
        // wins over the "en" of LANG.
        EXPECT_EQ(interfaceLanguage(c.locale, translations), c.chosen) << c.name;
    }
}

TEST(InterfaceLanguage, WithoutTheFallbackTranslationOtherLocalesGetTheSource) {
    const LocaleSettings german{"", "", "", "de_DE.UTF-8"};
    // With no "en" in the list the result is the source language, even when another translation
    // such as "fr" is there.
    EXPECT_EQ(interfaceLanguage(german, {}), "ja");
    EXPECT_EQ(interfaceLanguage(german, {"fr"}), "ja");
    EXPECT_EQ(interfaceLanguage(german, {"de", "en"}), "de");
}

}  // namespace
}  // namespace tacklet
