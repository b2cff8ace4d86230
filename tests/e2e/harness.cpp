#include "harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

namespace tacklet::e2e {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition()) {
            return true;
        }
        if (clock.elapsed() > timeout.count()) {
            return false;
        }
        QThread::msleep(25);
    }
}

XSession::XSession() {
    // Xvfb picks a free display and writes its number to this pipe.
    int fds[2];
    if (::pipe(fds) != 0) {
        return;
    }
    server_ = std::make_unique<QProcess>();
    server_->setProgram(QStringLiteral("Xvfb"));
    server_->setArguments(
        {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
         QStringLiteral("0"),
         QStringLiteral("%1x%2x24").arg(screenSize().width()).arg(screenSize().height()),
         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-dpi"),
         QStringLiteral("96")});
    // Xvfb tells of every display it finds taken on its way to a free one.
    server_->setStandardErrorFile(QProcess::nullDevice());
    server_->setChildProcessModifier([fd = fds[1]] { ::fcntl(fd, F_SETFD, 0); });
    server_->start();
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        return;
    }
    display_ = QStringLiteral(":") + QString::fromStdString(number);

    windowManager_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    windowManager_->setProcessEnvironment(env);
    windowManager_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ok_ = waitUntil([this] {
        return run(QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .out.contains(QStringLiteral("window id"));
    });
    // A desktop colour, so that screenshots show the memos' black borders.
    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3A6EA5")});
}

XSession::~XSession() {
    for (auto* p : {windowManager_.get(), server_.get()}) {
        if (p != nullptr && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
}

CommandResult XSession::run(const QString& program, const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(program, args);
    CommandResult result;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return result;
    }
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    return result;
}

QStringList XSession::findWindows(const QString& titlePattern) const {
    CommandResult r = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), titlePattern});
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QString> XSession::waitForWindow(const QString& titlePattern,
                                               std::chrono::milliseconds timeout) const {
    QString found;
    if (!waitUntil(
            [&] {
                QStringList ids = findWindows(titlePattern);
                if (ids.isEmpty()) {
                    return false;
                }
                found = ids.first();
                return true;
            },
            timeout)) {
        return std::nullopt;
    }
    return found;
}

QRect XSession::frameGeometry(const QString& window) const {
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    CommandResult r = run(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    QStringList extents = r.out.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QRect client = geometry(window);
    if (extents.size() != 4) {
        return client;
    }
    return client.marginsAdded(QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(),
                                        extents[1].trimmed().toInt(),
                                        extents[3].trimmed().toInt()));
}

QRect XSession::geometry(const QString& window) const {
    // xwininfo's absolute position is the window's own; xdotool adds a frame's offset twice.
    CommandResult r = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& raw : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString line = raw.trimmed();
        int value = line.section(QLatin1Char(':'), 1).trimmed().toInt();
        if (line.startsWith(QLatin1String("Absolute upper-left X:")))
            x = value;
        if (line.startsWith(QLatin1String("Absolute upper-left Y:")))
            y = value;
        if (line.startsWith(QLatin1String("Width:")))
            w = value;
        if (line.startsWith(QLatin1String("Height:")))
            h = value;
    }
    return {x, y, w, h};
}

QString XSession::title(const QString& window) const {
    return xdotool({QStringLiteral("getwindowname"), window}).out.trimmed();
}

QStringList XSession::programWindows() const {
    CommandResult r = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--classname"), QStringLiteral("^tacklet$")});
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString XSession::activeWindow() const {
    return xdotool({QStringLiteral("getactivewindow")}).out.trimmed();
}

void XSession::mouseMove(QPoint at) const {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

void XSession::drag(QPoint from, QPoint to) const {
    mouseMove(from);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        mouseMove(from + (to - from) * i / steps);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void XSession::click(QPoint at, int button) const {
    mouseMove(at);
    xdotool({QStringLiteral("click"), QString::number(button)});
}

void XSession::doubleClick(QPoint at) const {
    mouseMove(at);
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

void XSession::key(const QString& keys) const {
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    args += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    xdotool(args);
}

void XSession::prepareToType(const QString& text) {
    // Keys that the tests never press (multimedia keys) take the characters.
    for (QChar c : text) {
        if (c.unicode() < 0x80 || mapped_.contains(c) || nextSpareKeycode_ > 247) {
            continue;
        }
        mapped_ += c;
        QString keysym = QStringLiteral("U%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        run(QStringLiteral("xmodmap"),
            {QStringLiteral("-e"),
             QStringLiteral("keycode %1 = %2 %2").arg(nextSpareKeycode_++).arg(keysym)});
    }
}

void XSession::type(const QString& text) const {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void XSession::screenshot(const QString& path) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
}

QImage XSession::windowImage(const QString& window) const {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("window.png"));
    run(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
    return QImage(path);
}

TackletInstall::TackletInstall() {
    QFile::copy(QStringLiteral(TACKLET_BINARY), path(QStringLiteral("tacklet")));
    QFile::setPermissions(path(QStringLiteral("tacklet")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* sub : {"config", "share", "runtime"}) {
        QDir(dir()).mkdir(QString::fromLatin1(sub));
    }
    QFile::setPermissions(path(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment TackletInstall::environment(const XSession& x) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

void TackletInstall::writeFile(const QString& name, const std::string& bytes) const {
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
}

std::string TackletInstall::readFile(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
}

TackletProcess::TackletProcess(const XSession& x, const TackletInstall& install, QString program)
    : x_(x),
      install_(install),
      program_(program.isEmpty() ? install.path(QStringLiteral("tacklet")) : std::move(program)) {}

TackletProcess::~TackletProcess() {
    if (running()) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool TackletProcess::start() {
    return start(install_.environment(x_));
}

bool TackletProcess::start(const QProcessEnvironment& environment) {
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(install_.dir());
    process_.start(program_, {});
    return process_.waitForStarted(5000);
}

void TackletProcess::signal(int signalNumber) {
    if (running()) {
        ::kill(static_cast<pid_t>(process_.processId()), signalNumber);
    }
}

int TackletProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (!process_.waitForFinished(static_cast<int>(timeout.count())) && running()) {
        return -1;
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QString TackletProcess::errorOutput() {
    return QString::fromLocal8Bit(process_.readAllStandardError());
}

}  // namespace tacklet::e2e
