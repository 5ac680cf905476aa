// What Qt tells a screen reader of the toolkit's controls.
#include "toolkit/qt/qt_test_support.h"

namespace tk::qt::test {
namespace {

TEST(QtScreenReaders, PageButtonsAreRadioButtonsTheLinkALinkInTheLayoutsOrder) {
  auto f = make(testing::pages);
  toolkit().show(*f);
  pump();
  QAccessibleInterface* start = QAccessible::queryAccessibleInterface(f->widget("opt_start"));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->role(), QAccessible::RadioButton);
  EXPECT_EQ(start->text(QAccessible::Name), "Start");
  EXPECT_TRUE(start->state().checked);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(f->widget("opt_files"))->state().checked);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(f->widget("link"))->role(), QAccessible::Link);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(f->widget("box_one"))->role(),
            QAccessible::Grouping);
  // The window's children in the order of the layout's rows.
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f->window());
  std::vector<std::string> order;
  for (int i = 0; i < window->childCount(); ++i) {
    if (const Control* row = f->row_of(window->child(i)->object())) order.emplace_back(row->name);
  }
  std::vector<std::string> expected;
  for (const Control& row : testing::pages.controls) {
    if (row.parent.empty() && row.kind != Kind::timer) expected.emplace_back(row.name);
  }
  EXPECT_EQ(order, expected);
  // The same after another page comes to the front: a page is read before the page buttons.
  f->bring_to_front("page_files");
  pump();
  order.clear();
  for (int i = 0; i < window->childCount(); ++i) {
    if (const Control* row = f->row_of(window->child(i)->object())) order.emplace_back(row->name);
  }
  EXPECT_EQ(order, expected);
}

// The dialog's lists carry the names every realisation gives them, the place list its place as
// its value, and the status label its whole text, however little of it shows.
TEST(QtScreenReaders, TheDialogsListAndLabelAreNamed) {
  auto f = make(testing::dialog);
  toolkit().show(*f);
  pump();
  const auto name = [&](std::string_view control) {
    return utf8(QAccessible::queryAccessibleInterface(f->widget(control))->text(QAccessible::Name));
  };
  EXPECT_EQ(name("folders"), "Folder");
  EXPECT_EQ(name("drives"), "Drive");
  QAccessibleInterface* places = QAccessible::queryAccessibleInterface(f->widget("drives"));
  EXPECT_EQ(places->role(), QAccessible::ComboBox);
  EXPECT_EQ(places->text(QAccessible::Value),
            static_cast<QComboBox*>(f->widget("drives"))->currentText());
  const std::string long_text = "Selected Folder: " + std::string(300, 'x');
  f->set_text("status", long_text);
  pump();
  EXPECT_EQ(name("status"), long_text);
  f->unload();
}

}  // namespace
}  // namespace tk::qt::test
