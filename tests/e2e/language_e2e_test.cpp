#include <gtest/gtest.h>

#include <csignal>

#include "core/store/data_file.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

struct LanguageCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> locale;
    const char* settingsKey;  // the menu's mnemonic for it
    const char* settingsTitle;
    const char* aboutTitle;  // the About box's, chosen from the menu with "b"
    const char* editTitle;
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

class LanguageE2e : public ProgramTest, public ::testing::WithParamInterface<LanguageCase> {
  protected:
    // A window of the program's titled `title`. The title is read as a window manager reads it:
    // in the plain C locale Qt gives the older title property only as Latin-1, where a search
    // by name cannot see Japanese.
    std::optional<QString> waitForTitled(const char* title) {
        const QString wanted = QString::fromUtf8(title);
        QString found;
        if (!waitUntil([&] {
                for (const QString& w : x.programWindows()) {
                    if (netTitle(w) == wanted) {
                        found = w;
                        return true;
                    }
                }
                return false;
            })) {
            return std::nullopt;
        }
        return found;
    }

    bool goneTitled(const char* title) {
        const QString wanted = QString::fromUtf8(title);
        return waitUntil([&] {
            for (const QString& w : x.programWindows()) {
                if (netTitle(w) == wanted) {
                    return false;
                }
            }
            return true;
        });
    }

    // _NET_WM_NAME = "title"
    QString netTitle(const QString& window) {
        return x.textProperty(window, QStringLiteral("_NET_WM_NAME"));
    }
};

TEST_P(LanguageE2e, TheLocaleChoosesTheLanguageOfTheMenuAndTheDialogs) {
    const LanguageCase& c = GetParam();
    install.writeFile(install.dataFile(),
                      formatDataFile(std::vector<MemoRecord>{{200, 150, 200, 60, "1a memo"}}));
    QProcessEnvironment env = install.environment(x);
    for (const auto& [name, value] : c.locale) {
        env.insert(QLatin1String(name), QLatin1String(value));
    }
    ASSERT_NO_FATAL_FAILURE(startProgram(env));
    const QString shots = QStringLiteral(TACKLET_SHOTS "/language-") + QLatin1String(c.name);

    // The menu's mnemonics are the language's: the letter of its Settings item opens them.
    ASSERT_TRUE(chooseFromMenu(QLatin1String(c.settingsKey)));
    auto settings = waitForTitled(c.settingsTitle);
    ASSERT_TRUE(settings) << "no window titled " << c.settingsTitle;
    ASSERT_TRUE(x.waitForFocus(*settings));
    x.screenshot(shots + QStringLiteral("-settings.png"));
    x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(goneTitled(c.settingsTitle));

    ASSERT_TRUE(chooseFromMenu(QStringLiteral("b")));
    auto about = waitForTitled(c.aboutTitle);
    ASSERT_TRUE(about) << "no window titled " << c.aboutTitle;
    ASSERT_TRUE(x.waitForFocus(*about));
    x.screenshot(shots + QStringLiteral("-about.png"));
    x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(goneTitled(c.aboutTitle));

    auto memo = x.waitForWindow(QStringLiteral("^a memo$"));
    ASSERT_TRUE(memo);
    x.doubleClick(x.geometry(*memo).center());
    auto edit = waitForTitled(c.editTitle);
    ASSERT_TRUE(edit) << "no window titled " << c.editTitle;
    ASSERT_TRUE(x.waitForFocus(*edit));
    x.screenshot(shots + QStringLiteral("-edit.png"));
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(goneTitled(c.editTitle));

    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(savedMemos(), (std::vector<MemoRecord>{{200, 150, 200, 60, "1a memo"}}));
}

// The C locale is the harness's; a case sets more on top of it.
const LanguageCase kLocales[] = {
    {"English", {{"LANG", "en_US.UTF-8"}}, "t", "Tacklet settings", "About Tacklet", "Edit memo"},
    {"LanguageListBeforeAJapaneseLocale",
     {{"LANGUAGE", "en"}, {"LANG", "ja_JP.UTF-8"}},
     "t",
     "Tacklet settings",
     "About Tacklet",
     "Edit memo"},
    {"Japanese",
     {{"LANG", "ja_JP.UTF-8"}},
     "s",
     "Tackletの設定",
     "Tackletのバージョン情報",
     "メモの編集"},
    {"C", {{"LANG", "C"}}, "s", "Tackletの設定", "Tackletのバージョン情報", "メモの編集"},
    {"CIgnoresTheLanguageList",
     {{"LANGUAGE", "en"}, {"LC_ALL", "C"}},
     "s",
     "Tackletの設定",
     "Tackletのバージョン情報",
     "メモの編集"},
};

INSTANTIATE_TEST_SUITE_P(Locales, LanguageE2e, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
