// Windows whose picture the X server keeps: painted once into an image and handed to the
// server as the window's background, the server draws every exposure of the window itself, and
// the program keeps no copy of it (no backing store, which costs a window its own image in the
// program's memory).
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>

class QWidget;
struct xcb_connection_t;

namespace tacklet {

class ServerPictures {
  public:
    // Keeps pictures over Qt's X connection; without one it keeps none.
    explicit ServerPictures(xcb_connection_t* connection);
    ~ServerPictures();
    ServerPictures(const ServerPictures&) = delete;
    ServerPictures& operator=(const ServerPictures&) = delete;

    // Whether the window system keeps pictures (X11).
    bool available() const { return connection_ != nullptr; }

    // Makes `picture` (in the window's own pixels) the window's background and shows it at once
    // where the window can be seen.
    void show(QWidget& window, const QImage& picture);

    // The window's size in the server's pixels, as the server says.
    QSize windowPixels(QWidget& window) const;

  private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t gc_ = 0;
    std::uint8_t depth_ = 0;
    std::uint32_t maxRequestBytes_ = 0;
};

}  // namespace tacklet
