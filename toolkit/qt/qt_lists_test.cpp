// The Qt folder list and place list on the real file system.
#include "toolkit/qt/qt_test_support.h"

namespace tk::qt::test {
namespace {

TEST(QtFolderList, OffersDotFoldersAndAFolderThatWentGivesItsBoxAndTheListStays) {
  TempFolder temp;
  fs::create_directories(temp.path() / ".steam" / "steam");
  fs::create_directories(temp.path() / "Games");
  fs::create_directories(temp.path() / "_Mods");
  fs::create_directories(temp.path() / "\xE6\xB8\xB8\xE6\x88\x8F");
  auto f = make(testing::dialog);
  const Control* list = first_of(testing::dialog, Kind::folder_list);
  ASSERT_NE(list, nullptr);
  int changes = 0;
  f->on(list->name, Event::change, [&] { ++changes; });
  f->set_folder(list->name, temp.path().string());
  EXPECT_EQ(changes, 1);
  const std::vector<std::string> items = items_of(f->widget(list->name));
  for (const char* name : {".steam", "Games", "\xE6\xB8\xB8\xE6\x88\x8F"}) {
    EXPECT_NE(std::find(items.begin(), items.end(), name), items.end()) << name;
  }
  EXPECT_EQ(items.front(), "/");
  // In the order of every realisation: "Games" before "_Mods", as Windows sorts them.
  const auto at = [&](const char* name) { return std::find(items.begin(), items.end(), name); };
  EXPECT_LT(at("Games"), at("_Mods"));

  // Opened by a double-click, as the user does.
  toolkit().show(*f);
  pump();
  auto* widget = static_cast<QListWidget*>(f->widget(list->name));
  const auto row_of_name = [&](const char* name) {
    const auto all = items_of(widget);
    return static_cast<int>(std::find(all.begin(), all.end(), name) - all.begin());
  };
  widget->setCurrentRow(row_of_name("Games"));
  emit widget->itemDoubleClicked(widget->currentItem());
  EXPECT_EQ(f->folder(list->name), (temp.path() / "Games").string());
  EXPECT_EQ(changes, 2);

  // A folder that went since it was listed.
  f->set_folder(list->name, temp.path().string());
  fs::remove_all(temp.path() / "Games");
  std::string said;
  when_modal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    said = utf8(box->text());
    box->button(QMessageBox::Ok)->click();
  });
  widget->setCurrentRow(row_of_name("Games"));
  emit widget->itemDoubleClicked(widget->currentItem());
  EXPECT_NE(said.find("cannot be opened"), std::string::npos) << said;
  EXPECT_EQ(f->folder(list->name), temp.path().string());
  const auto after = items_of(widget);
  EXPECT_EQ(std::find(after.begin(), after.end(), "Games"), after.end());
  EXPECT_EQ(changes, 3);
}

TEST(QtPlaceList, ListsHomeAndTheFileSystemAndTakesAPlaceWhenChosen) {
  auto f = make(testing::dialog);
  const Control* places = first_of(testing::dialog, Kind::drive_list);
  ASSERT_NE(places, nullptr);
  auto* combo = static_cast<QComboBox*>(f->widget(places->name));
  ASSERT_GE(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "Home");
  EXPECT_EQ(combo->itemText(combo->count() - 1), "File system");
  int changes = 0;
  f->on(places->name, Event::change, [&] { ++changes; });
  const std::string before = f->drive(places->name);
  const int other = f->drive(places->name) == "/" ? 0 : combo->count() - 1;
  emit combo->highlighted(other);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(f->drive(places->name), before);
  // Picked in the open list, as Qt reports it: the entry is current, then activated.
  combo->setCurrentIndex(other);
  emit combo->activated(other);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(f->drive(places->name), before);
}

// On the closed list the keys and the wheel only move the highlight, as in the open list; Enter
// or leaving the list takes the place, as every realisation has it.
TEST(QtPlaceList, MovingThroughTheClosedListOnlyHighlights) {
  auto f = make(testing::dialog);
  const Control* places = first_of(testing::dialog, Kind::drive_list);
  auto* combo = static_cast<QComboBox*>(f->widget(places->name));
  ASSERT_GE(combo->count(), 2);
  toolkit().show(*f);
  pump();
  int changes = 0;
  f->on(places->name, Event::change, [&] { ++changes; });
  combo->setFocus();
  pump();
  const std::string before = f->drive(places->name);
  const int at = combo->currentIndex();
  const bool last = at == combo->count() - 1;
  key(last ? Qt::Key_Up : Qt::Key_Down);
  EXPECT_EQ(combo->currentIndex(), last ? at - 1 : at + 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(f->drive(places->name), before);
  QWheelEvent back(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(),
                   QPoint(0, last ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
  QApplication::sendEvent(combo, &back);
  EXPECT_EQ(combo->currentIndex(), at);
  EXPECT_EQ(changes, 0) << "back on the place in use";
  key(last ? Qt::Key_Up : Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(f->drive(places->name), before);

  // Moved, then left by Tab: taken on the way out.
  key(last ? Qt::Key_Down : Qt::Key_Up);
  EXPECT_EQ(changes, 1);
  key(Qt::Key_Tab);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f->drive(places->name), before);
  f->unload();
}

// Without HOME, as some launchers start a program, "Home" is the account's home, not "/".
TEST(QtPlaceList, HomeIsTheAccountsWithoutHome) {
  const char* saved = std::getenv("HOME");
  const std::string was = saved != nullptr ? saved : "";
  unsetenv("HOME");
  auto f = make(testing::dialog);
  if (saved != nullptr) setenv("HOME", was.c_str(), 1);
  const Control* places = first_of(testing::dialog, Kind::drive_list);
  auto* combo = static_cast<QComboBox*>(f->widget(places->name));
  const passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(combo->itemText(0), "Home");
  EXPECT_EQ(utf8(combo->itemData(0, Qt::ToolTipRole).toString()), account->pw_dir);
}

// The folder list shows the focus as every other control does, plainly, not only by a shade of
// the selected row: many of its pixels change far. Opened deep down, the folder and its first
// children show whole, not the folder half cut at the bottom of the list.
TEST(QtFolderList, ShowsTheFocusAndTheOpenedFolderWhole) {
  TempFolder temp;
  fs::path deep = temp.path();
  for (const char* part : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) deep /= part;
  for (int i = 0; i < 12; ++i) fs::create_directories(deep / ("child " + std::to_string(i)));
  auto f = make(testing::dialog);
  const std::string list(first_of(testing::dialog, Kind::folder_list)->name);
  toolkit().show(*f);
  pump();
  f->set_folder(list, temp.path().string());
  pump();
  auto* widget = static_cast<QListWidget*>(f->widget(list));
  const QImage without = widget->grab().toImage();
  for (int i = 0; i < 5 && f->state().focus() != list; ++i) key(Qt::Key_Tab);
  ASSERT_EQ(f->state().focus(), list);
  const QImage with = widget->grab().toImage();
  ASSERT_EQ(with.size(), without.size());
  int far = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
      if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
              std::abs(a.blue() - b.blue()) >
          150) {
        ++far;
      }
    }
  }
  EXPECT_GT(far, 40) << "the folder list hardly shows the focus it holds";

  f->set_folder(list, deep.string());
  pump();
  const QRect view = widget->viewport()->rect();
  const int opened = widget->currentRow();
  for (int row = opened; row <= opened + 3; ++row) {
    const QRect at = widget->visualItemRect(widget->item(row));
    EXPECT_TRUE(view.contains(at))
        << "row " << row << " (the opened folder is " << opened << ") is not whole";
  }
}

// The prefixes of a home are looked for in the home's own folders.
TEST(QtPlaceList, OffersTheWinePrefixesThatHaveADriveC) {
  TempFolder temp;
  fs::create_directories(temp.path() / ".wine" / "drive_c");
  fs::create_directories(temp.path() / "Games" / "san-andreas" / "drive_c");
  fs::create_directories(temp.path() / "Games" / "notes");
  const char* saved = std::getenv("HOME");
  const std::string was = saved != nullptr ? saved : "";
  setenv("HOME", temp.path().c_str(), 1);
  auto f = make(testing::dialog);
  if (saved != nullptr) setenv("HOME", was.c_str(), 1);
  auto* combo =
      static_cast<QComboBox*>(f->widget(first_of(testing::dialog, Kind::drive_list)->name));
  std::vector<std::string> labels;
  for (int i = 0; i < combo->count(); ++i) labels.push_back(utf8(combo->itemText(i)));
  ASSERT_GE(labels.size(), 4u);
  EXPECT_EQ(labels[1], "Wine (~/.wine)");
  EXPECT_EQ(labels[2], "Lutris: san-andreas");
  EXPECT_EQ(utf8(combo->itemData(2, Qt::ToolTipRole).toString()),
            (fs::canonical(temp.path()) / "Games" / "san-andreas" / "drive_c").string());
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "Lutris: notes"), 0);
}

}  // namespace
}  // namespace tk::qt::test
