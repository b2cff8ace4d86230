// The interface in the user's language: the translations built into the program's resources,
// and the core's texts shown through them. Without a translation the texts are the source's.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/res/string_table.h"

class QTranslator;

namespace tacklet {

// The languages that have a translation among the resources ("en", ...).
std::vector<std::string> availableTranslations();

// Makes `language` the interface language from now on: installs its translation on the
// application, and below it the fallback language's for what it has not translated; none for
// the source language.
void useLanguage(const std::string& language);

// The language that the locale asks for.
std::string localeLanguage();

// The language that the locale asks for, made the interface language; its name. Call it before
// any window is made.
std::string useLocaleLanguage();

// A source text in the interface language; `context` is its group in the translations.
QString translated(const char* context, std::string_view source);

// A text of the string table in the interface language.
QString interfaceString(StringId id);

// Why a file could not be read or written (errorText), in the interface language.
QString reasonText(int error);

// The string table in the interface language, for the core's texts.
class InterfaceStrings : public StringTable {
  public:
    std::string text(StringId id) const override;
};

// The string table in one language, with translations of its own: for what is said before the
// application object exists (the command line, a second start), which has no translations yet.
class LanguageStrings : public StringTable {
  public:
    explicit LanguageStrings(const std::string& language = localeLanguage());
    ~LanguageStrings() override;
    std::string text(StringId id) const override;

  private:
    // Asked in turn: the language's, then the fallback language's.
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

}  // namespace tacklet
