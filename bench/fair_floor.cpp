// The floor for start-up: a bare Qt program that makes the same windows as Tacklet and nothing
// else. The icon window ("Tacklet", a normal frameless window) is shown first, then, from the
// event loop, one memo window per memo as Tacklet makes them: a normal frameless window,
// transient for nothing, with skip-taskbar and skip-pager set just before each show, the memo
// text as its title, the minimum size of the memo font and the memo's geometry, painted with
// its colour, a 1-pixel black border and the text in the default font, word-wrapped.
//
//   fair_floor [switches] memo-list
//
// The memo list is what make_memo_file writes: "x y width height colour text" per line.
//
// The switches try other ways of making the same windows, to see what start-up costs:
//   --batch N          show N memos, then wait until the window manager has mapped them all
//                      before the next N
//   --sync N           a round trip to the X server after every N memos
//   --late-properties  make each native window first, then give it its title, size limits and
//                      geometry, then show it
//   --transient-icon   make each memo transient for the icon window
//   --tool-windows     make the memos tool windows (which Qt makes transient for the whole
//                      window group) without the skip states
//   --bypass-wm        make the memos override-redirect windows, which the window manager
//                      leaves alone: no frame, no management
//   --server-picture   paint each memo once into an image and hand it to the X server as the
//                      window's background: the server draws every exposure itself, and the
//                      memo has no backing store (Qt::WA_PaintOnScreen)
//   --late-picture     with --server-picture: hand the picture to the X server only once the
//                      window manager has mapped the memo, and have it drawn then
//   --shared-buffer    paint a memo on every exposure into one image shared by all memos and
//                      put it to the window: no backing store per memo either
//   --own-icon-engine  give the icon window its icon through an icon engine that hands out its
//                      one picture as it is: Qt's own engine keeps each picture it hands out in
//                      the pixmap cache, whose flush timer wakes the program 30 s later
//   --show-inactive    show each memo without activating it (a user time of 0), so the window
//                      manager does not hand it the focus as it maps it
//   --create-first     make every memo's native window, with its properties, before the first
//                      is shown (as a program does that holds some back)
//   --verbose          say on stderr when every memo has been painted, and any paint after
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The memo palette, as 0xRRGGBB; index 0 is white.
constexpr QRgb kColours[5] = {0xFFFFFF, 0xFFFFAA, 0x81FFC0, 0xFF7FFF, 0x81FFFF};
constexpr int kMinimumWidth = 32;
constexpr int kIconSize = 32;

struct ListedMemo {
    QRect geometry;
    int colour = 0;
    QString text;
};

struct Options {
    int batch = 0;
    int sync = 0;
    bool lateProperties = false;
    bool transientIcon = false;
    bool toolWindows = false;
    bool bypassWm = false;
    bool serverPicture = false;
    bool latePicture = false;
    bool sharedBuffer = false;
    bool ownIconEngine = false;
    bool showInactive = false;
    bool createFirst = false;
    bool verbose = false;
    QString list;
};

QString unescaped(const QByteArray& line) {
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            out += line[i] == 'n' ? '\n' : line[i];
        } else {
            out += line[i];
        }
    }
    return QString::fromUtf8(out);
}

std::vector<ListedMemo> readMemoList(const QString& path) {
    std::vector<ListedMemo> memos;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return memos;
    }
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n')) {
            line.chop(1);
        }
        QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 6) {
            continue;
        }
        ListedMemo memo;
        memo.geometry =
            QRect(fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt());
        memo.colour = std::clamp(fields[4].toInt(), 0, 4);
        qsizetype textStart = 0;
        for (int i = 0; i < 5; ++i) {
            textStart = line.indexOf(' ', textStart) + 1;
        }
        memo.text = unescaped(line.mid(textStart));
        memos.push_back(std::move(memo));
    }
    return memos;
}

// The default font as Tacklet keeps it: the family it really is, at its size in pixels.
QFont memoFont() {
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFontInfo info(system);
    QFont font(info.family());
    font.setPixelSize(system.pixelSize() > 0 ? system.pixelSize() : info.pixelSize());
    font.setWeight(QFont::Normal);
    return font;
}

// How a memo reaches the screen.
enum class Drawing {
    // Qt paints it into its backing store and copies that to the window.
    kBackingStore,
    // Painted once before it is shown; the X server keeps the picture as the window's
    // background and draws every exposure itself.
    kServerPicture,
    // Painted on every exposure into one image shared by all memos, and put to the window.
    kSharedBuffer,
};

class Memo : public QWidget {
  public:
    Memo(const ListedMemo& listed, const QFont& font, Drawing drawing, bool tool)
        : QWidget(nullptr, (tool ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint),
          listed_(listed),
          font_(font),
          drawing_(drawing) {
        setMouseTracking(true);
        if (drawing_ != Drawing::kBackingStore) {
            // No backing store: paint events come straight from the exposures.
            setAttribute(Qt::WA_PaintOnScreen);
        }
    }

    void giveProperties() {
        QString title = listed_.text;
        title.replace(QLatin1Char('\n'), QLatin1Char(' '));
        setWindowTitle(title);
        setMinimumSize(kMinimumWidth, QFontMetrics(font_).height() + 4);
        setGeometry(listed_.geometry);
    }

    void paintPicture(QPainter& painter) const {
        QRect whole(QPoint(), listed_.geometry.size());
        QRect client = whole.adjusted(1, 1, -1, -1);
        painter.fillRect(client, QColor(kColours[listed_.colour]));
        painter.setPen(Qt::black);
        painter.drawRect(whole.adjusted(0, 0, -1, -1));
        painter.setClipRect(client);
        painter.setFont(font_);
        painter.drawText(client.adjusted(2, 2, 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                         listed_.text);
    }

    std::function<void(Memo&)> onPaint;
    std::function<void(Memo&)> onShow;
    const ListedMemo& listed() const { return listed_; }

    QPaintEngine* paintEngine() const override {
        return drawing_ == Drawing::kBackingStore ? QWidget::paintEngine() : nullptr;
    }

  protected:
    bool event(QEvent* event) override {
        // Just before the window is mapped, as Tacklet gives its states.
        if (event->type() == QEvent::Show && onShow) {
            onShow(*this);
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        if (onPaint) {
            onPaint(*this);
        }
        if (drawing_ == Drawing::kBackingStore) {
            QPainter painter(this);
            paintPicture(painter);
        }
    }

  private:
    const ListedMemo& listed_;
    const QFont& font_;
    Drawing drawing_;
};

// One picture, handed out as it is at its own size.
class FixedIconEngine : public QIconEngine {
  public:
    explicit FixedIconEngine(QPixmap pixmap) : pixmap_(std::move(pixmap)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->drawPixmap(rect, pixmap_);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return size == pixmap_.size()
                   ? pixmap_
                   : pixmap_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return pixmap_.size().scaled(size, Qt::KeepAspectRatio).boundedTo(pixmap_.size());
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {pixmap_.size()}; }
    QIconEngine* clone() const override { return new FixedIconEngine(pixmap_); }

  private:
    QPixmap pixmap_;
};

class IconWindow : public QWidget {
  public:
    explicit IconWindow(bool ownIconEngine)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setWindowTitle(QStringLiteral("Tacklet"));
        QImageReader reader(QStringLiteral(FLOOR_ICON), "png");
        reader.setAutoDetectImageFormat(false);
        QPixmap picture = QPixmap::fromImage(reader.read());
        setWindowIcon(ownIconEngine ? QIcon(new FixedIconEngine(picture)) : QIcon(picture));
        setAttribute(Qt::WA_QuitOnClose, false);
        setFocusPolicy(Qt::StrongFocus);
        QFontMetrics fm(font());
        int width = std::max(kIconSize + 16, fm.horizontalAdvance(windowTitle()) + 12);
        resize(width, kIconSize + fm.height() + 10);
        QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        move(area.left() + 8, area.bottom() + 1 - height() - 8);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 128, 128));
        QRect iconRect((width() - kIconSize) / 2, 4, kIconSize, kIconSize);
        painter.drawPixmap(iconRect, windowIcon().pixmap(kIconSize, kIconSize));
        QRect label(0, iconRect.bottom() + 3, width(), height() - iconRect.bottom() - 3);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, windowTitle());
    }
};

class Floor : public QAbstractNativeEventFilter {
  public:
    Floor(const Options& options, std::vector<ListedMemo> listed)
        : options_(options),
          listed_(std::move(listed)),
          font_(memoFont()),
          icon_(options_.ownIconEngine) {
        connection_ = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        if (!options_.toolWindows) {
            const char* names[] = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                   "_NET_WM_STATE_SKIP_PAGER"};
            xcb_intern_atom_cookie_t cookies[3];
            for (int i = 0; i < 3; ++i) {
                cookies[i] = xcb_intern_atom(
                    connection_, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
            }
            for (int i = 0; i < 3; ++i) {
                xcb_intern_atom_reply_t* reply =
                    xcb_intern_atom_reply(connection_, cookies[i], nullptr);
                states_[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
                std::free(reply);
            }
        }
        if (options_.serverPicture || options_.sharedBuffer) {
            gc_ = xcb_generate_id(connection_);
            xcb_create_gc(connection_, gc_, root_, 0, nullptr);
        }
        if (options_.sharedBuffer) {
            int w = 1, h = 1;
            for (const ListedMemo& s : listed_) {
                w = std::max(w, s.geometry.width());
                h = std::max(h, s.geometry.height());
            }
            shared_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        }
        qApp->installNativeEventFilter(this);
    }

    void start() {
        icon_.show();
        if (options_.createFirst) {
            for (const ListedMemo& listed : listed_) {
                made_.push_back(makeMemo(listed));
            }
        }
        // As Tacklet does: the memos are made once the event loop runs.
        QTimer::singleShot(0, [this] { showNext(); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7F;
        if (kind == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (options_.latePicture) {
                auto it = byWindow_.find(map->window);
                if (it != byWindow_.end()) {
                    givePicture(*it->second);
                    xcb_flush(connection_);
                }
            }
            if (byWindow_.count(map->window) != 0 && ++mapped_ == shown_ && options_.batch > 0 &&
                shown_ < static_cast<int>(listed_.size())) {
                QTimer::singleShot(0, [this] { showNext(); });
            }
            return false;
        }
        return false;
    }

  private:
    void showNext() {
        const int total = static_cast<int>(listed_.size());
        const int end = options_.batch > 0 ? std::min(total, shown_ + options_.batch) : total;
        while (shown_ < end) {
            showMemo(listed_[static_cast<std::size_t>(shown_)]);
            ++shown_;
            if (options_.sync > 0 && shown_ % options_.sync == 0) {
                std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_),
                                                    nullptr));
            }
        }
    }

    std::unique_ptr<Memo> makeMemo(const ListedMemo& listed) {
        Drawing drawing = options_.serverPicture  ? Drawing::kServerPicture
                          : options_.sharedBuffer ? Drawing::kSharedBuffer
                                                  : Drawing::kBackingStore;
        auto memo = std::make_unique<Memo>(listed, font_, drawing, options_.toolWindows);
        memo->onPaint = [this](Memo& painted) { countPaint(painted); };
        if (!options_.toolWindows) {
            memo->onShow = [this](Memo& shown) {
                // The two states; Qt adds its own to them as it maps the window.
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE,
                                    static_cast<xcb_window_t>(shown.winId()), states_[0],
                                    XCB_ATOM_ATOM, 32, 2, &states_[1]);
            };
        }
        if (options_.bypassWm) {
            memo->setWindowFlag(Qt::X11BypassWindowManagerHint);
        }
        if (options_.showInactive) {
            memo->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        if (options_.lateProperties || options_.createFirst) {
            memo->winId();
        }
        memo->giveProperties();
        if (options_.transientIcon) {
            memo->winId();
            memo->windowHandle()->setTransientParent(icon_.windowHandle());
        }
        if (drawing == Drawing::kServerPicture && !options_.latePicture) {
            givePicture(*memo);
        }
        return memo;
    }

    void givePicture(Memo& memo) {
        auto window = static_cast<xcb_window_t>(memo.winId());
        QImage picture(memo.listed().geometry.size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        memo.paintPicture(painter);
        painter.end();
        xcb_pixmap_t pixmap = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, 24, pixmap, window, static_cast<uint16_t>(picture.width()),
                          static_cast<uint16_t>(picture.height()));
        put(pixmap, picture.width(), picture.height(), picture.constBits());
        xcb_change_window_attributes(connection_, window, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_free_pixmap(connection_, pixmap);
        if (options_.latePicture) {
            // Mapped already: the background shows only once the window is cleared.
            xcb_clear_area(connection_, 0, window, 0, 0, 0, 0);
        }
    }

    void showMemo(const ListedMemo& listed) {
        std::unique_ptr<Memo> memo;
        if (options_.createFirst) {
            memo = std::move(made_[static_cast<std::size_t>(shown_)]);
        } else {
            memo = makeMemo(listed);
        }
        memo->show();
        byWindow_[static_cast<xcb_window_t>(memo->winId())] = memo.get();
        memos_.push_back(std::move(memo));
    }

    void countPaint(Memo& memo) {
        ++paints_;
        if (options_.verbose && paints_ >= static_cast<int>(listed_.size())) {
            std::fprintf(stderr, "fair_floor: %d paints\n", paints_);
        }
        if (options_.sharedBuffer) {
            QImage picture(shared_.data(), memo.width(), memo.height(), memo.width() * 4,
                           QImage::Format_RGB32);
            QPainter painter(&picture);
            memo.paintPicture(painter);
            painter.end();
            put(static_cast<xcb_window_t>(memo.winId()), memo.width(), memo.height(),
                picture.constBits());
        }
    }

    void put(xcb_drawable_t drawable, int width, int height, const uchar* bits) {
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, 0, 0, 24,
                      static_cast<uint32_t>(width * height * 4), bits);
    }

    Options options_;
    std::vector<ListedMemo> listed_;
    QFont font_;
    IconWindow icon_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_gcontext_t gc_ = 0;
    // _NET_WM_STATE, then the two states a memo has.
    xcb_atom_t states_[3] = {};
    std::vector<uchar> shared_;
    std::vector<std::unique_ptr<Memo>> memos_;
    std::vector<std::unique_ptr<Memo>> made_;
    std::unordered_map<xcb_window_t, Memo*> byWindow_;
    int shown_ = 0;
    int mapped_ = 0;
    int paints_ = 0;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        auto is = [&](const char* name) { return std::strcmp(argv[i], name) == 0; };
        auto number = [&](int& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = std::atoi(argv[++i]);
            return into > 0;
        };
        if (is("--batch")) {
            if (!number(options.batch)) {
                return false;
            }
        } else if (is("--sync")) {
            if (!number(options.sync)) {
                return false;
            }
        } else if (is("--late-properties")) {
            options.lateProperties = true;
        } else if (is("--tool-windows")) {
            options.toolWindows = true;
        } else if (is("--transient-icon")) {
            options.transientIcon = true;
        } else if (is("--bypass-wm")) {
            options.bypassWm = true;
        } else if (is("--server-picture")) {
            options.serverPicture = true;
        } else if (is("--late-picture")) {
            options.latePicture = true;
        } else if (is("--shared-buffer")) {
            options.sharedBuffer = true;
        } else if (is("--own-icon-engine")) {
            options.ownIconEngine = true;
        } else if (is("--show-inactive")) {
            options.showInactive = true;
        } else if (is("--create-first")) {
            options.createFirst = true;
        } else if (is("--verbose")) {
            options.verbose = true;
        } else if (argv[i][0] == '-' || !options.list.isEmpty()) {
            return false;
        } else {
            options.list = QString::fromLocal8Bit(argv[i]);
        }
    }
    return !options.list.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tacklet"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tacklet"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: fair_floor [switches] memo-list\n");
        return 2;
    }
    Floor floor(options, readMemoList(options.list));
    floor.start();
    return app.exec();
}
