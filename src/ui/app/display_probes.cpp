/*
 * Supplies the three probes that systemDisplayProbes() hands out as plain functions. The X and
 * Wayland probes each try a real connection, so true means that something accepted it; the plugin
 * probe looks for matching file names and loads nothing.
 */
#include "ui/app/display_probes.h"

#include <QDir>
#include <QLibraryInfo>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/platform/file_descriptor.h"

namespace tacklet {

namespace {

bool connectsToX(std::string_view display) {
    const std::string name(display);
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    // xcb_connect returns an object even when it fails, so the error is asked for, and the object
    // is released in both cases.
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

// Where Qt looks for its platform plugins: its own directory, and those the environment adds.
bool hasWaylandPlugin() {
    QStringList directories;
    directories << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    // An unset variable splits into one empty part, which would otherwise add "/platforms" at the
    // root.
    for (const QString& dir : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'))) {
        if (!dir.isEmpty()) {
            directories << dir + QStringLiteral("/platforms");
        }
    }
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty()) {
        directories << own;
    }
    for (const QString& dir : directories) {
        if (!QDir(dir).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

// WAYLAND_DISPLAY names a socket in the runtime directory, or gives its whole path.
bool connectsToWayland(std::string_view waylandDisplay) {
    std::string path(waylandDisplay);
    // The name must not be empty, as its first character is read. "wayland-0" with /run/user/1000
    // becomes /run/user/1000/wayland-0.
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr) {
            return false;
        }
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The ending zero byte must fit too, so a path as long as sun_path is refused.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.get() >= 0 && ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address),
                                          sizeof address) == 0;
}

}  // namespace

DisplayProbes systemDisplayProbes() {
    return {connectsToX, hasWaylandPlugin, connectsToWayland};
}

}  // namespace tacklet
