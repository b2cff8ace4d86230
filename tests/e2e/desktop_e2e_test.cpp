// The program as a desktop installs it: the installed tree, the Debian package, and the choice
// of window system on a Wayland session.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <map>

#include "harness.h"

namespace tacklet::e2e {
namespace {

CommandResult runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    CommandResult result;
    // As long as it takes: the test's own time limit ends a hang.
    if (!p.waitForFinished(-1)) {
        return result;
    }
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromUtf8(p.readAll());
    return result;
}

// The desktop entry's keys of the [Desktop Entry] group.
std::map<QString, QString> desktopEntry(const QString& path) {
    std::map<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return keys;
    }
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
        } else if (inGroup && line.contains(QLatin1Char('='))) {
            keys[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
        }
    }
    return keys;
}

TEST(DesktopE2e, TheInstalledTreeStartsAndShowsItsIcon) {
    QTemporaryDir prefix;
    CommandResult install = runTool(QStringLiteral(TACKLET_CMAKE),
                                    {QStringLiteral("--install"), QStringLiteral(TACKLET_BUILD_DIR),
                                     QStringLiteral("--prefix"), prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.out.toStdString();

    auto entry =
        desktopEntry(prefix.filePath(QStringLiteral("share/applications/tacklet.desktop")));
    EXPECT_EQ(entry[QStringLiteral("Type")], QStringLiteral("Application"));
    EXPECT_EQ(entry[QStringLiteral("Name")], QStringLiteral("Tacklet"));
    EXPECT_TRUE(entry[QStringLiteral("Categories")].contains(QStringLiteral("Utility")));
    EXPECT_FALSE(entry[QStringLiteral("Comment[ja]")].isEmpty());
    // The entry names what was installed.
    const QString binary = prefix.filePath(QStringLiteral("bin/") + entry[QStringLiteral("Exec")]);
    const QString iconFile =
        prefix.filePath(QStringLiteral("share/icons/hicolor/32x32/apps/") +
                        entry[QStringLiteral("Icon")] + QStringLiteral(".png"));
    ASSERT_TRUE(QFileInfo(binary).isExecutable()) << binary.toStdString();
    const QImage icon(iconFile);
    ASSERT_EQ(icon.size(), QSize(32, 32)) << iconFile.toStdString();
    for (int size : {16, 22, 24, 48, 64, 128, 256}) {
        const QString file =
            prefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png")
                                .arg(QString::number(size), entry[QStringLiteral("Icon")]));
        EXPECT_EQ(QImage(file).size(), QSize(size, size)) << file.toStdString();
    }
    QFile scalable(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/") +
                                   entry[QStringLiteral("Icon")] + QStringLiteral(".svg")));
    ASSERT_TRUE(scalable.open(QIODevice::ReadOnly)) << scalable.fileName().toStdString();
    EXPECT_TRUE(scalable.readAll().contains("<svg "));
    // Software centres find the program through its metainfo, which names the entry.
    QFile metainfo(
        prefix.filePath(QStringLiteral("share/metainfo/org.example.tacklet.metainfo.xml")));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly)) << metainfo.fileName().toStdString();
    EXPECT_TRUE(metainfo.readAll().contains(
        R"(<launchable type="desktop-id">tacklet.desktop</launchable>)"));

    XSession x;
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    TackletInstall home;
    TackletProcess program(x, home, binary);
    ASSERT_TRUE(program.start());
    auto window = x.waitForWindow(QStringLiteral("^Tacklet$"));
    ASSERT_TRUE(window);
    // The icon window: the 32 x 32 icon centred at the top, on the window's own colour.
    QImage shown;
    const QColor background(0, 128, 128);
    int differing = -1;
    waitUntil([&] {
        shown = x.windowImage(*window).convertToFormat(QImage::Format_RGB32);
        if (shown.isNull()) {
            return false;
        }
        QPoint at((shown.width() - 32) / 2, 4);
        differing = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                QRgb p = icon.pixel(x, y);
                QRgb expected = qAlpha(p) == 255 ? p : background.rgb();
                if (qAlpha(p) == 255 || qAlpha(p) == 0) {
                    differing += shown.pixel(at.x() + x, at.y() + y) != (expected | 0xFF000000);
                }
            }
        }
        return differing == 0;
    });
    EXPECT_EQ(differing, 0) << "pixels of the icon window that differ from the installed icon";
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/installed-icon.png"));
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

TEST(DesktopE2e, CpackMakesADebianPackageWithItsDependencies) {
    QTemporaryDir out;
    CommandResult pack = runTool(
        QStringLiteral(TACKLET_CPACK),
        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
         QStringLiteral(TACKLET_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out.path()});
    ASSERT_EQ(pack.exitCode, 0) << pack.out.toStdString();
    QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1);
    const QString deb = out.filePath(debs.first());

    CommandResult fields =
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Package"),
                                             QStringLiteral("Version"), QStringLiteral("Depends")});
    ASSERT_EQ(fields.exitCode, 0) << fields.out.toStdString();
    EXPECT_TRUE(fields.out.contains(QStringLiteral("Package: tacklet\n")));
    EXPECT_TRUE(fields.out.contains(QStringLiteral("Version: 2.0.1\n")));
    for (const char* dependency : {"libqt6widgets6", "libqt6gui6", "fonts-ipafont-gothic"}) {
        EXPECT_TRUE(fields.out.contains(QLatin1String(dependency)))
            << dependency << " in " << fields.out.toStdString();
    }

    CommandResult contents = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    ASSERT_EQ(contents.exitCode, 0);
    for (const char* file :
         {" ./usr/bin/tacklet\n", " ./usr/share/applications/tacklet.desktop\n",
          " ./usr/share/icons/hicolor/32x32/apps/tacklet.png\n",
          " ./usr/share/icons/hicolor/scalable/apps/tacklet.svg\n",
          " ./usr/share/metainfo/org.example.tacklet.metainfo.xml\n",
          " ./usr/share/man/man1/tacklet.1.gz\n", " ./usr/share/doc/tacklet/copyright\n",
          " ./usr/share/doc/tacklet/changelog.gz\n"}) {
        EXPECT_TRUE(contents.out.contains(QLatin1String(file))) << file;
    }
}

// A Wayland session where no compositor answers at this name: only X can show the program.
constexpr auto kNoCompositor = "tacklet-test-no-compositor";

QProcessEnvironment waylandSession(QProcessEnvironment env) {
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(kNoCompositor));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    return env;
}

TEST(DesktopE2e, OnAWaylandSessionTheProgramRunsThroughXWayland) {
    XSession x;
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    TackletInstall install;
    TackletProcess program(x, install);
    ASSERT_TRUE(program.start(waylandSession(install.environment(x))));
    EXPECT_TRUE(x.waitForWindow(QStringLiteral("^Tacklet$")));
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    // Qt left to itself tries Wayland first and says so when that fails; here it never tried.
    QString said = program.errorOutput();
    EXPECT_FALSE(said.contains(QStringLiteral("wayland"), Qt::CaseInsensitive))
        << said.toStdString();
}

TEST(DesktopE2e, WithoutXWaylandOrAWaylandTheProgramCanUseItSaysSoInOneLine) {
    XSession x;
    TackletInstall install;
    TackletProcess program(x, install);
    QProcessEnvironment env = waylandSession(install.environment(x));
    env.remove(QStringLiteral("DISPLAY"));
    ASSERT_TRUE(program.start(env));
    // No compositor answers (and this Qt may have no Wayland plugin): the program says so
    // before Qt would abort, and ends.
    EXPECT_EQ(program.waitForExit(), 1);
    QString said = program.errorOutput();
    EXPECT_TRUE(said.startsWith(QStringLiteral("tacklet: no XWayland (DISPLAY is not set)")))
        << said.toStdString();
    EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << said.toStdString();
    EXPECT_FALSE(QFile::exists(install.lockPath()));
}

}  // namespace
}  // namespace tacklet::e2e
