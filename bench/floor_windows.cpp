// The floor for start-up: a bare Qt program that shows plain frameless windows of the given
// sizes and places ("x y width height" per line in the file named on the command line).
#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QWidget>

#include <memory>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        return 2;
    }
    QTextStream in(&file);
    std::vector<std::unique_ptr<QWidget>> windows;
    while (!in.atEnd()) {
        int x = 0, y = 0, w = 0, h = 0;
        in >> x >> y >> w >> h;
        if (in.status() != QTextStream::Ok || w <= 0) {
            break;
        }
        auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        window->setGeometry(x, y, w, h);
        window->show();
        windows.push_back(std::move(window));
    }
    return app.exec();
}
