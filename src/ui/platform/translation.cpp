#include "ui/platform/translation.h"

#include <QCoreApplication>
#include <QDir>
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

}  // namespace

std::vector<std::string> availableTranslations() {
    std::vector<std::string> languages;
    const QStringList files =
        QDir(kTranslations).entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files);
    for (const QString& file : files) {
        languages.push_back(
            file.mid(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size()).toStdString());
    }
    return languages;
}

void useLanguage(const std::string& language) {
    QCoreApplication* app = QCoreApplication::instance();
    for (auto* old : app->findChildren<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (language == kSourceLanguage) {
        return;
    }
    // A text that a language has not translated yet shows in the fallback language: the
    // translation installed last is asked first.
    std::vector<std::string> languages{std::string(kFallbackLanguage)};
    if (language != kFallbackLanguage) {
        languages.push_back(language);
    }
    for (const std::string& l : languages) {
        auto* translator = new QTranslator(app);
        translator->setObjectName(kTranslatorName);
        if (translator->load(kPrefix + QString::fromStdString(l), QString(kTranslations))) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
}

std::string useLocaleLanguage() {
    std::string language = interfaceLanguage(localeFromEnvironment(), availableTranslations());
    useLanguage(language);
    return language;
}

QString translated(const char* context, std::string_view source) {
    const std::string text(source);
    return QCoreApplication::translate(context, text.c_str());
}

QString interfaceString(int id) {
    return translated("StringTable", loadString(id));
}

QString reasonText(int error) {
    // The program's own reasons are string table texts; the system's have no translation here
    // and stay as the C library words them.
    return translated("StringTable", errorText(error));
}

}  // namespace tacklet
