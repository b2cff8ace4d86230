#include "ui/platform/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/res/error_text.h"
#include "core/res/interface_language.h"
#include "core/res/string_table.h"

namespace tacklet {

namespace {

// Where the build puts the compiled translations, one "tacklet_<language>.qm" each.
constexpr QLatin1String kTranslations(":/i18n");
constexpr QLatin1String kPrefix("tacklet_");
constexpr QLatin1String kSuffix(".qm");
// The installed translator is the application's child of this name: no global holds it.
constexpr QLatin1String kTranslatorName("TackletTranslator");
// Qt's own texts (an edit box's context menu, standard buttons) come from Qt's translations,
// where Qt keeps them (Debian: qt6-translations-l10n), one "qtbase_<language>.qm" each.
constexpr QLatin1String kQtTranslatorName("TackletQtTranslator");
constexpr QLatin1String kQtPrefix("qtbase_");

}  // namespace

std::vector<std::string> availableTranslations() {
    std::vector<std::string> languages;
    const QStringList files =
        QDir(kTranslations).entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files);
    for (const QString& file : files) {
        // Cuts the language out of the file name: "tacklet_de.qm" has 13 characters, less 8 and 3
        // leaves 2, "de".
        languages.push_back(
            file.mid(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size()).toStdString());
    }
    return languages;
}

namespace {

// The translations that show `language`, the one asked first last: a text that the language has
// not translated yet shows in the fallback language. None for the source language.
std::vector<std::string> translationsFor(const std::string& language) {
    if (language == kSourceLanguage) {
        return {};
    }
    std::vector<std::string> languages{std::string(kFallbackLanguage)};
    if (language != kFallbackLanguage) {
        languages.push_back(language);
    }
    return languages;
}

bool load(QTranslator& translator, const std::string& language) {
    // Qt adds ".qm" itself and, when that file is missing, tries shorter names: "tacklet_pt_BR"
    // can end up loading "tacklet_pt".
    return translator.load(kPrefix + QString::fromStdString(language), QString(kTranslations));
}

}  // namespace

void useLanguage(const std::string& language) {
    QCoreApplication* app = QCoreApplication::instance();
    for (const QLatin1String name : {kTranslatorName, kQtTranslatorName}) {
        for (auto* old : app->findChildren<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(old);
            delete old;
        }
    }
    // Qt's texts in the same language as the program's, the source language's (Japanese)
    // included; Qt's own source language is English, which needs none. Asked after the
    // program's own.
    if (language != kFallbackLanguage) {
        auto* qt = new QTranslator(app);
        qt->setObjectName(kQtTranslatorName);
        if (qt->load(kQtPrefix + QString::fromStdString(language),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
        } else {
            delete qt;
        }
    }
    // The translation installed last is asked first.
    for (const std::string& l : translationsFor(language)) {
        auto* translator = new QTranslator(app);
        translator->setObjectName(kTranslatorName);
        if (load(*translator, l)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
}

std::string localeLanguage() {
    return interfaceLanguage(localeFromEnvironment(), availableTranslations());
}

std::string useLocaleLanguage() {
    std::string language = localeLanguage();
    useLanguage(language);
    return language;
}

QString translated(const char* context, std::string_view source) {
    // A view need not end in a null, but Qt wants a C string, hence the copy.
    const std::string text(source);
    return QCoreApplication::translate(context, text.c_str());
}

QString interfaceString(StringId id) {
    return translated("StringTable", loadString(id));
}

QString reasonText(int error) {
    return QString::fromStdString(errorText(error, InterfaceStrings()));
}

std::string InterfaceStrings::text(StringId id) const {
    return interfaceString(id).toStdString();
}

LanguageStrings::LanguageStrings(const std::string& language) {
    for (const std::string& l : translationsFor(language)) {
        auto translator = std::make_unique<QTranslator>();
        if (load(*translator, l)) {
            // Put in front because `text` asks from the front, while the languages come with the
            // fallback first: fallback, then language, ends as language, fallback.
            translators_.insert(translators_.begin(), std::move(translator));
        }
    }
}

// Defined here, where `QTranslator` is a complete type; the header only declares it, and the
// owning pointers could not delete it there.
LanguageStrings::~LanguageStrings() = default;

std::string LanguageStrings::text(StringId id) const {
    const std::string source(loadString(id));
    for (const auto& translator : translators_) {
        QString shown = translator->translate("StringTable", source.c_str());
        if (!shown.isEmpty()) {
            return shown.toStdString();
        }
    }
    return source;
}

}  // namespace tacklet
