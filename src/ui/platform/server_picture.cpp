/*
 * Gives a window its picture by copying the image into a pixmap on the X server and making that
 * the window's background. The graphics context and the depth are set up from the first window
 * shown and reused for later ones, so all windows must share that depth. Without a connection each
 * call does nothing or returns an empty size.
 */
#include "ui/platform/server_picture.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace tacklet {

ServerPictures::ServerPictures(xcb_connection_t* connection) : connection_(connection) {
    if (connection_ == nullptr) {
        return;
    }
    // The request carries its own header besides the pixels.
    maxRequestBytes_ = xcb_get_maximum_request_length(connection_) * 4 - 64;
}

ServerPictures::~ServerPictures() {
    if (connection_ != nullptr && gc_ != 0) {
        xcb_free_gc(connection_, gc_);
    }
}

QSize ServerPictures::windowPixels(QWidget& window) const {
    if (connection_ == nullptr) {
        return {};
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Waits for the server's answer. The reply is allocated by xcb and must be freed here; on
    // failure it is null and the size stays empty.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr);
    QSize pixels;
    if (geometry != nullptr) {
        pixels = QSize(geometry->width, geometry->height);
        std::free(geometry);
    }
    return pixels;
}

void ServerPictures::show(QWidget& window, const QImage& picture) {
    if (connection_ == nullptr || picture.isNull()) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (gc_ == 0) {
        // The memos' windows all have the screen's depth; the pixels go as 32 bits each.
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr);
        // The depth must match the window's, or the server refuses the pixmap as its background.
        depth_ = geometry != nullptr ? geometry->depth : 24;
        std::free(geometry);
        gc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc_, id, 0, nullptr);
    }
    const QImage pixels = picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<std::uint16_t>(pixels.width());
    const auto height = static_cast<std::uint16_t>(pixels.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, depth_, pixmap, id, width, height);
    // In bands small enough for one request each.
    const int rowBytes = static_cast<int>(pixels.bytesPerLine());
    // With a limit of 65535 four-byte units, `maxRequestBytes_` is 262140 - 64 = 262076. A picture
    // 400 pixels wide has rows of 1600 bytes, so 163 rows fit, and a height of 400 goes in bands
    // of 163, 163 and 74. At least one row is taken, as a step of 0 would never end the loop.
    const int rowsPerRequest = std::max(1, static_cast<int>(maxRequestBytes_) / rowBytes);
    for (int top = 0; top < height; top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - top);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc_, width,
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0,
                      depth_, static_cast<std::uint32_t>(rows * rowBytes),
                      pixels.constScanLine(top));
    }
    xcb_change_window_attributes(connection_, id, XCB_CW_BACK_PIXMAP, &pixmap);
    // The window keeps the picture; the program needs no name for it.
    xcb_free_pixmap(connection_, pixmap);
    // A new background is not drawn by itself. Zero width and height reach to the window's edges,
    // and the first 0 asks for no expose events.
    xcb_clear_area(connection_, 0, id, 0, 0, 0, 0);
}

}  // namespace tacklet
