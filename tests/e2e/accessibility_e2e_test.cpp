// What a screen reader reads of the real program, read for real through the accessibility bus
// (AT-SPI, as Orca reads it): the memos, the icon, and the edit dialog's controls.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <map>
#include <optional>

#include "core/store/data_file.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

// One object of the tree as tests/e2e/atspi-tree prints it.
struct Node {
    // An object's place in the tree is known only from its depth and its position in the list:
    // dialogNamed() takes the run of deeper nodes after a dialog as its contents, so the list must
    // keep the order it was read in.
    int depth = 0;
    QString role, name, description, text;
    bool hasText = false;
    QStringList labelledBy;
};

// Starts the program with two known memos on a session bus of its own, then reads its tree as
// whole snapshots. A snapshot never updates: after any action on the program the test has to read
// a new one, through treeWhere().
class AccessibilityE2e : public ProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        // The bus has to be up before the environment is filled in, as its address goes in there
        // for the program and the tree reader alike.
        std::optional<QString> bus = x.startBus();
        ASSERT_TRUE(bus) << "no session bus";
        env = install.environment(x);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), *bus);
        // Qt otherwise turns its accessibility bridge on only when the desktop says an assistive
        // technology is in use, and nothing here does.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Written before the program starts. The test expects the leading digit to come back as a
        // colour and not as part of the name: 1 as 薄い黄色 and 3 as ピンク, the first and third entries
        // of the dialog's colour list. The \r\n is expected back as \n.
        install.writeFile(
            install.dataFile(),
            formatDataFile(std::vector<MemoRecord>{{100, 100, 160, 50, "1Buy milk\r\nand bread"},
                                                   {400, 300, 160, 50, "3会議 3時"}},
                           TextEncoding::Utf8));
        ASSERT_NO_FATAL_FAILURE(startProgram(env));
    }

    // The program's tree as it is now; empty while it is not on the bus yet.
    std::vector<Node> tree() const {
        // The reader runs as a process of its own with the program's environment, so that both
        // talk to the same bus.
        CommandResult r = runToTheEnd(QStringLiteral(TACKLET_ATSPI_TREE),
                                      {QStringLiteral("tacklet")}, env, install.dir());
        std::vector<Node> nodes;
        // A failed read counts as an empty tree, not as a test failure, so that treeWhere() can
        // simply try again.
        if (r.exitCode != 0) {
            return nodes;
        }
        // Output that is no JSON array gives no nodes, and a key an object lacks leaves an empty
        // string or 0.
        for (const QJsonValue& v : QJsonDocument::fromJson(r.out.toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            Node n;
            n.depth = o.value(QStringLiteral("depth")).toInt();
            n.role = o.value(QStringLiteral("role")).toString();
            n.name = o.value(QStringLiteral("name")).toString();
            n.description = o.value(QStringLiteral("description")).toString();
            n.hasText = o.contains(QStringLiteral("text"));
            n.text = o.value(QStringLiteral("text")).toString();
            for (const QJsonValue& l : o.value(QStringLiteral("labelledBy")).toArray()) {
                n.labelledBy << l.toString();
            }
            nodes.push_back(n);
        }
        return nodes;
    }

    // Waits for a tree in which `wanted` holds; the last one read.
    std::vector<Node> treeWhere(const std::function<bool(const std::vector<Node>&)>& wanted) {
        // Declared outside the lambda so that the last tree survives a wait that runs out. The
        // wait's own result is dropped: callers must check what they get back.
        std::vector<Node> nodes;
        waitUntil([&] {
            nodes = tree();
            return wanted(nodes);
        });
        return nodes;
    }

    // Keeps the order of the tree, which the comparisons of whole lists below depend on.
    static std::vector<Node> withRole(const std::vector<Node>& nodes, const QString& role) {
        std::vector<Node> out;
        for (const Node& n : nodes) {
            if (n.role == role) {
                out.push_back(n);
            }
        }
        return out;
    }

    // The objects below the first dialog named `name`.
    static std::vector<Node> dialogNamed(const std::vector<Node>& nodes, const QString& name) {
        std::vector<Node> out;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].role == QLatin1String("dialog") && nodes[i].name == name) {
                // The dialog itself is left out. With a dialog at depth 2 followed by depths 3, 4,
                // 3, 2, the first three are taken and the second 2 ends the run.
                for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth;
                     ++j) {
                    out.push_back(nodes[j]);
                }
                break;
            }
        }
        // Empty both for no such dialog and for one with nothing below it yet, so waiting for a
        // non-empty result covers both.
        return out;
    }

    QProcessEnvironment env;
};

TEST_F(AccessibilityE2e, MemosTheIconAndTheEditDialogReadAsTheyShow) {
    // Each memo a note named by its whole text, described by its colour.
    auto memos = [](const std::vector<Node>& nodes) { return withRole(nodes, "comment"); };
    std::vector<Node> nodes = treeWhere([&](const auto& n) { return memos(n).size() == 2; });
    std::vector<Node> notes = memos(nodes);
    ASSERT_EQ(notes.size(), 2u);
    // Keyed by name, so the order in which the memos stand in the tree does not matter.
    std::map<QString, QString> described;
    for (const Node& n : notes) {
        described[n.name] = n.description;
    }
    EXPECT_EQ(described, (std::map<QString, QString>{
                             {QStringLiteral("Buy milk\nand bread"), QStringLiteral("薄い黄色")},
                             {QStringLiteral("会議 3時"), QStringLiteral("ピンク")}}));
    // The icon says what its clicks do.
    bool iconSays = false;
    for (const Node& n : nodes) {
        iconSays =
            iconSays || (n.name == QLatin1String("Tacklet") &&
                         n.description.contains(QStringLiteral("ダブルクリック: 新しいメモ")));
    }
    EXPECT_TRUE(iconSays);

    // The edit dialog: every control named, the text and the colour as their values.
    auto memo = x.waitForWindow(QStringLiteral("^Buy milk and bread$"));
    // The window's title has a space where the memo's text, and so its accessible name, has a line
    // break.
    ASSERT_TRUE(memo);
    x.doubleClick(x.geometry(*memo).center());
    const QString kDialog = QStringLiteral("メモの編集");
    nodes = treeWhere([&](const auto& n) { return !dialogNamed(n, kDialog).empty(); });
    const std::vector<Node> dialog = dialogNamed(nodes, kDialog);
    ASSERT_FALSE(dialog.empty());
    const std::vector<Node> texts = withRole(dialog, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].name, QStringLiteral("メモ："));
    EXPECT_EQ(texts[0].labelledBy, QStringList{QStringLiteral("メモ：")});
    EXPECT_EQ(texts[0].text, QStringLiteral("Buy milk\nand bread"));
    const std::vector<Node> combos = withRole(dialog, "combo box");
    ASSERT_EQ(combos.size(), 1u);
    // The combo box's name is taken up by its value, so its label can be found only through
    // labelledBy.
    EXPECT_EQ(combos[0].name, QStringLiteral("薄い黄色"));  // its value
    EXPECT_EQ(combos[0].labelledBy, QStringList{QStringLiteral("色：")});
    QStringList colours;
    for (const Node& n : withRole(dialog, "list item")) {
        colours << n.name;
    }
    EXPECT_EQ(colours, (QStringList{QStringLiteral("薄い黄色"), QStringLiteral("薄い緑"),
                                    QStringLiteral("ピンク"), QStringLiteral("水色")}));
    QStringList buttons;
    // One pass over both roles, not two calls of withRole(), so that the expected list also fixes
    // the check box's place after the buttons.
    for (const Node& n : dialog) {
        if (n.role == QLatin1String("push button") || n.role == QLatin1String("check box")) {
            buttons << n.name;
        }
    }
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"),
                                    QStringLiteral("消去"), QStringLiteral("ｻｲｽﾞ自動調整")}));
    x.key(QStringLiteral("alt+o"));

    // The settings: the arrangement's choices are radio buttons, the options check boxes.
    ASSERT_TRUE(chooseFromMenu(QStringLiteral("s")));
    const QString kSettings = QStringLiteral("Tackletの設定");
    // Read anew: the earlier nodes date from before the settings were opened.
    nodes = treeWhere([&](const auto& n) { return !dialogNamed(n, kSettings).empty(); });
    const std::vector<Node> settings = dialogNamed(nodes, kSettings);
    QStringList radios, checks;
    for (const Node& n : withRole(settings, "radio button")) {
        radios << n.name;
    }
    for (const Node& n : withRole(settings, "check box")) {
        checks << n.name;
    }
    EXPECT_EQ(radios, (QStringList{QStringLiteral("左-上"), QStringLiteral("右-上 (右揃え)"),
                                   QStringLiteral("右-上 (左揃え)")}));
    EXPECT_EQ(checks, (QStringList{QStringLiteral("メモ消去の確認"),
                                   QStringLiteral("ﾌｫﾝﾄの指定後、ｻｲｽﾞ自動調整")}));
}

}  // namespace
}  // namespace tacklet::e2e
