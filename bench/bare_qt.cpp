// The start benchmark's baseline for the Linux program: a bare Qt window of the main window's
// size that shows as much as its first page (four page buttons, three labels, the picture's box
// and the line), in the same face, with a timer blinking a label's colour and no other: a
// program idle on its first page needs no more.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QFont face("WenQuanYi Micro Hei");
  face.setPixelSize(12);
  QApplication::setFont(face);
  QWidget window;
  window.setWindowTitle("Bare window");
  window.setFixedSize(498, 322);
  const char* buttons[] = {"Data", "Home", "About", "Exit"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(buttons[i], &window);
    b->setGeometry(420, 49 + 56 * i, 71, 36);
  }
  auto* heading = new QLabel("Tarnovel", &window);
  heading->setGeometry(7, 42, 393, 29);
  auto* thanks = new QLabel("Thank you for using my mod!", &window);
  thanks->setGeometry(84, 91, 260, 43);
  auto* blink =
      new QLabel("Contact me first if you want to reupload this file to other sites.", &window);
  blink->setWordWrap(true);
  blink->setGeometry(42, 133, 330, 50);
  auto* picture = new QLabel(&window);
  picture->setGeometry(0, 266, 59, 58);
  auto* line = new QWidget(&window);
  line->setGeometry(413, 7, 1, 308);
  QTimer slow;
  bool red = true;
  QObject::connect(&slow, &QTimer::timeout, [&] {
    red = !red;
    blink->setStyleSheet(red ? "color: red" : "color: blue");
  });
  slow.start(500);
  window.show();
  return app.exec();
}
