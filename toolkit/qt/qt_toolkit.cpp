#include "toolkit/qt/qt_toolkit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "toolkit/look.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/wayland_title_bars.h"
#include "toolkit/qt/x11_requests.h"
#include "words/words.h"

namespace tk::qt {

namespace {

// The writing system of a Windows character set, which the program names its face by.
QFontDatabase::WritingSystem writing_system(int charset) {
  switch (charset) {
    case 134:  // GB2312
      return QFontDatabase::SimplifiedChinese;
    case 136:  // Big5
      return QFontDatabase::TraditionalChinese;
    case 128:  // Shift JIS
      return QFontDatabase::Japanese;
    case 129:  // Hangul
      return QFontDatabase::Korean;
    case 0:  // ANSI
      return QFontDatabase::Latin;
    default:
      return QFontDatabase::Any;
  }
}

// Whether Qt takes path as the runtime folder as it is, without making anything: a folder of
// this account's own, not a link, that no one else may enter.
bool usable_runtime_folder(const QByteArray& path) {
  struct stat st {};
  return path.startsWith('/') && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

}  // namespace

QtToolkit::QtToolkit(int& argc, char** argv, const Program& program) : program_(program) {
  // The Deck's Game Mode compositor, gamescope, shows a Qt program that picks Wayland there no
  // window at all; it has X11 for every program. Gamescope names its own Wayland socket to every
  // program it starts (GAMESCOPE_WAYLAND_DISPLAY, which Steam and its layers go by), nested in
  // a desktop too, and the Deck's session names it as the desktop. Where the compositor draws
  // no title bars (GNOME, Weston), the compositor's own title bar of an X11 window keeps the
  // windows' fixed size. The player's choice stands.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      (!qEnvironmentVariableIsEmpty("GAMESCOPE_WAYLAND_DISPLAY") ||
       qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains("gamescope", Qt::CaseInsensitive) ||
       prefers_x11(qgetenv("WAYLAND_DISPLAY").toStdString(),
                   qgetenv("XDG_SESSION_TYPE").toStdString(), qgetenv("DISPLAY").toStdString(),
                   compositor_interfaces))) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  // Without a session bus, D-Bus would start one of its own for the desktop services Qt asks
  // for, which outlives the program and writes ~/.dbus: the program touches no file but the
  // data file and leaves nothing running, so it goes without.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
      !QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/bus")) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  }
  // Qt looks for a sandbox's marker in the runtime folder as it starts, and where the session
  // gives it none that it may use (started through su or sudo, or by a display manager without
  // a login session) it makes one in the temporary folder, /tmp/runtime-<user>. The program
  // writes nothing but the data files, so while Qt starts, the temporary folder is there a path
  // below which no folder can be made.
  const bool no_runtime_folder = !usable_runtime_folder(qgetenv("XDG_RUNTIME_DIR"));
  const std::optional<QByteArray> players_temporary =
      qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
  if (no_runtime_folder) qputenv("TMPDIR", "/dev/null");
  // Idle, the program only blinks the notice. On X11 each blink's repaint through shared memory
  // wakes it twice more (the server's completion event, then its reader thread's hand-over); a
  // repaint of a few labels costs nothing sent over the socket instead.
  if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  // A fractional scale (1.25, 1.5) is taken as it is, so that the layout grows as the screen says.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  // The desktop ties a window to its menu entry by the window's class and its app id: both are
  // the program's own name, whatever the file that runs is called (the bundle's is
  // velquist.bin, which X11's WM_CLASS would otherwise carry, in its instance part unless the
  // player names one).
  const QString own_name = qstr(program.name).toLower();
  QCoreApplication::setApplicationName(own_name);
  if (qEnvironmentVariableIsEmpty("RESOURCE_NAME")) qputenv("RESOURCE_NAME", own_name.toUtf8());
  app_ = std::make_unique<QApplication>(argc, argv);
  if (no_runtime_folder) {
    if (players_temporary) {
      qputenv("TMPDIR", *players_temporary);
    } else {
      qunsetenv("TMPDIR");
    }
  }
  app_->setQuitOnLastWindowClosed(false);
  // Who the windows are to the desktop: the program's icon, and the menu entry named after the
  // program (the Wayland app id, and KDE's and GNOME's way to find the entry on X11).
  app_->setWindowIcon(QIcon(":/picture/icon"));
  QGuiApplication::setDesktopFileName(own_name);
  app_->installEventFilter(this);
  // Qt drops what the desktop asks of a window that a dialog blocks; on Windows the close of the
  // main window ends the program even then.
  x11_ = std::make_unique<X11Requests>([this](std::uintptr_t w) { close_from_desktop(w); },
                                       [this](std::uintptr_t w) { window_destroyed(w); });
  app_->installNativeEventFilter(x11_.get());
  send_repaints_without_waiting();
  // Under Wayland no such request reaches the program at all (Qt drops the close of a window a
  // dialog blocks before any filter sees it, whether the compositor or the title bar's own
  // button sends it), so there the dialogs are not modal to Qt, and the toolkit keeps the
  // windows behind them from input itself.
  blocks_input_itself_ = QGuiApplication::platformName().startsWith("wayland");
  QtForm::describe_for_screen_readers();
  // The face every realisation chooses by the same rule, from the faces installed here that
  // hold the program's character set. Chosen once: asking the font database for a missing face
  // at every control costs the start.
  std::vector<std::string> with_charset;
  for (const QString& family : QFontDatabase::families(writing_system(program.charset))) {
    with_charset.push_back(utf8(family));
  }
  const look::Face face = look::choose_face(program, QFontDatabase::hasFamily(qstr(program.face)),
                                            QFontDatabase::hasFamily(qstr(program.face_alias)),
                                            with_charset, utf8(QApplication::font().family()));
  face_ = qstr(face.name);
  has_program_face_ = face.program_charset;
  QObject::connect(app_.get(), &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
    for (PortableForm* f : forms()) f->focus_moved(static_cast<QtForm*>(f)->row_of(now));
  });
}

QtToolkit::~QtToolkit() {
  if (app_ == nullptr) return;
  app_->removeEventFilter(this);
  app_->removeNativeEventFilter(x11_.get());
}

std::unique_ptr<Form> QtToolkit::create(const Layout& layout) {
  return std::make_unique<QtForm>(*this, layout);
}

void QtToolkit::show_window(PortableForm& form, PortableForm* owner) {
  static_cast<QtForm&>(form).show_centred(owner != nullptr ? static_cast<QtForm*>(owner)->window()
                                                           : nullptr);
}

void QtToolkit::begin_modal(PortableForm& form, PortableForm*) {
  if (!blocks_input_itself_) {
    static_cast<QtForm&>(form).window()->setWindowModality(Qt::ApplicationModal);
  }
}

void QtToolkit::end_modal(PortableForm& form) { static_cast<QtForm&>(form).destroy(); }

std::optional<int> QtToolkit::handle_next() {
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  rethrow_failure();
  return std::nullopt;
}

void QtToolkit::unloaded() {
  // Wakes a modal loop, which looks at its forms again.
  QCoreApplication::postEvent(app_.get(), new QEvent(QEvent::User));
}

Answer QtToolkit::show_box(std::string_view prompt, BoxKind kind, std::string_view title,
                           PortableForm* owner) {
  QMessageBox box(owner != nullptr ? static_cast<QtForm*>(owner)->window() : nullptr);
  box.setWindowTitle(qstr(title));
  box.setText(qstr(prompt));
  box.setTextFormat(Qt::PlainText);
  box.setIcon(kind == BoxKind::ok_information       ? QMessageBox::Information
              : kind == BoxKind::ok_cancel_question ? QMessageBox::Question
                                                    : QMessageBox::Warning);
  box.setStandardButtons(kind == BoxKind::ok_cancel_question ? QMessageBox::Ok | QMessageBox::Cancel
                                                             : QMessageBox::Ok);
  box.setEscapeButton(kind == BoxKind::ok_cancel_question ? QMessageBox::Cancel : QMessageBox::Ok);
  // Qt's own words for them are English without its catalogue, which the program does not load.
  const BoxButtons words = box_buttons();
  box.button(QMessageBox::Ok)->setText(qstr(words.ok));
  if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
    cancel->setText(qstr(words.cancel));
  const int answer = box.exec();
  return answer == QMessageBox::Ok ? Answer::ok : Answer::cancel;
}

void QtToolkit::end_program() {
  // As the Windows program ends: at once, with nothing after it run. But a line the player
  // copied is this program's to serve, and Qt hands it to a clipboard manager (X11's
  // SAVE_TARGETS) only as its application object goes: that goes first, the windows hidden.
  std::fflush(nullptr);
  if (const QClipboard* clipboard = QGuiApplication::clipboard();
      clipboard != nullptr && clipboard->ownsClipboard()) {
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    app_->removeEventFilter(this);
    app_->removeNativeEventFilter(x11_.get());
    app_.reset();
  }
  std::_Exit(0);
}

std::vector<std::string> QtToolkit::ui_languages() const {
  return words::environment_preferences();
}

std::string QtToolkit::program_folder() const {
  // The folder's own bytes, as the folder list reaches it: a name that is not UTF-8 does not
  // survive Qt's strings.
  std::string exe(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n > 0 && static_cast<std::size_t>(n) < exe.size()) {
    exe.resize(static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    if (slash != std::string::npos) return slash == 0 ? "/" : exe.substr(0, slash);
  }
  return utf8(QCoreApplication::applicationDirPath());
}

std::optional<std::string> QtToolkit::set_clipboard_text(std::string_view text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return "There is no clipboard.";
  clipboard->setText(qstr(text), QClipboard::Clipboard);
  return std::nullopt;
}

void QtToolkit::shell_open(std::uintptr_t, std::string_view, std::string_view file) {
  // The player's browser with the player's environment, not the settings the program made for
  // itself; Qt's own way where the desktop has no xdg-open.
  QProcess opener;
  opener.setProgram("xdg-open");
  opener.setArguments({qstr(file)});
  opener.setProcessEnvironment(players_environment_);
  opener.setStandardInputFile(QProcess::nullDevice());
  if (!opener.startDetached()) QDesktopServices::openUrl(QUrl(qstr(file)));
}

void QtToolkit::set_busy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void QtToolkit::rethrow_failure() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace tk::qt
