// The Qt backend's controls, offscreen: pictures painted from pixel buffers, image toggles whose
// state the program decides, the resize contract, fonts and bar colours, activation, and program
// changes that stay quiet while the user's actions reach the handler.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSizeGrip>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pixel_buffer.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_test_helpers.h"

namespace vm::ui {
namespace {

using qt_test::ClickAt;
using qt_test::ClickCentre;
using qt_test::Colour;
using qt_test::ColourAt;
using qt_test::Later;
using qt_test::SaveScreenshot;
using qt_test::TopWindow;

// Exact equality in ExpectQuarters needs these colours drawn unblended at the sampled points; each
// pair of them differs in at least one channel.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 160, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};

// Turns an Rgb into the channel triple ColourAt returns, so the two compare directly.
Colour ColourOf(Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

// Red, green, blue and yellow quarters: a swap of red and blue or of the rows shows at once.
PixelBuffer Quarters(int width, int height) {
  PixelBuffer buffer = MakePixelBuffer(width, height, kRed);
  // The right and lower parts take width - halfWidth and height - halfHeight, so an odd size
  // leaves no column or row unfilled. For example, a width of 15 gives 7 columns on the left and 8
  // on the right.
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  FillRect(buffer, halfWidth, 0, width - halfWidth, halfHeight, kGreen);
  FillRect(buffer, 0, halfHeight, halfWidth, height - halfHeight, kBlue);
  FillRect(buffer, halfWidth, halfHeight, width - halfWidth, height - halfHeight, kYellow);
  return buffer;
}

// Samples the middle of each quarter of `area`.
void ExpectQuarters(const QImage& image, const QRect& area) {
  // The sample points sit in the middle of each quadrant, away from the borders where scaling may
  // blend. For a 60-by-40 area they are x 15 and 45, y 10 and 30.
  const int left = area.x() + area.width() / 4;
  const int right = area.x() + area.width() * 3 / 4;
  const int top = area.y() + area.height() / 4;
  const int bottom = area.y() + area.height() * 3 / 4;
  EXPECT_EQ(ColourAt(image, left, top), ColourOf(kRed));
  EXPECT_EQ(ColourAt(image, right, top), ColourOf(kGreen));
  EXPECT_EQ(ColourAt(image, left, bottom), ColourOf(kBlue));
  EXPECT_EQ(ColourAt(image, right, bottom), ColourOf(kYellow));
}

// Handles events until `done` holds or a second has passed.
bool WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // done() is asked once more so the result reflects the last events handled, even when time ran
  // out.
  return done();
}

// Runs `form`; once it shows, `user` acts on it, then the close box ends it.
void RunAndAct(QtUi& ui, const WindowForm& form, const Handler& handler,
               const std::function<void(QtWindow&)>& user) {
  // Later runs the lambda once runModal's loop is going. Capturing `user` by reference holds
  // because runModal does not return before the window closes.
  Later([&user] {
    QtWindow* window = TopWindow();
    ASSERT_NE(window, nullptr);
    user(*window);
    // Closing through the close box makes runModal return even when `user` left the window open.
    window->closeBox();
  });
  ui.runModal(form, handler);
}

// The defaults give a 260-by-140 client area, which tests that check a window's plain size rely
// on.
WindowForm FormOf(std::vector<ControlRow> controls, int width = 260, int height = 140) {
  WindowForm form;
  form.title = "Controls";
  form.width = width;
  form.height = height;
  form.controls = std::move(controls);
  return form;
}

// The longest unbroken row of dark pixels: an underline runs under the whole caption.
int LongestDarkRun(const QImage& image) {
  int longest = 0;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
      // A lightness below 128 counts as dark. A light pixel resets the run and each row starts a
      // new one, so only horizontal runs count.
      run = image.pixelColor(x, y).lightness() < 128 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

QAction* MenuAction(QtWindow& window, const QString& caption) {
  // Searches every menu in the window and returns the first action whose text equals the caption
  // exactly, or null when none does.
  for (QMenu* menu : window.findChildren<QMenu*>()) {
    for (QAction* action : menu->actions()) {
      if (action->text() == caption) return action;
    }
  }
  return nullptr;
}

// The picture control is exactly the buffer's size, so its quarters map one to one. The 48-pixel
// image button shows its face in the 40-by-40 area inside a 4-pixel border.
TEST(QtControls, PicturesShowTheBuffersColoursAtTheControlsSize) {
  QtUi ui;
  const WindowForm form = FormOf({
      {ControlKind::Picture, 1, kNoSlot, "", 10, 10, 60, 40, 0},
      {ControlKind::ImageButton, 2, kNoSlot, "", 100, 10, 48, 48, 0},
  });
  const Handler handler = [](Window& w, const Event& event) {
    if (event.kind != EventKind::Init) return;
    w.setPicture(1, Quarters(60, 40));
    // The buffer is stretched into the square face, as the sampled 40-by-40 area assumes.
    w.setPicture(2, Quarters(60, 40));  // scaled down to the button's face
  };
  RunAndAct(ui, form, handler, [](QtWindow& window) {
    QWidget* picture = window.control(1);
    ExpectQuarters(picture->grab().toImage(), QRect(0, 0, 60, 40));
    ExpectQuarters(window.control(2)->grab().toImage(), QRect(4, 4, 40, 40));

    // The preview grows with the window: the same picture fills the new size.
    window.setControlRect(1, {10, 10, 120, 80});
    // The control takes the new rectangle's size, and the buffer already set is drawn again to
    // fill it without a new setPicture.
    EXPECT_EQ(picture->size(), QSize(120, 80));
    ExpectQuarters(picture->grab().toImage(), QRect(0, 0, 120, 80));

    // A 30-by-20 single-colour buffer scaled up to 120 by 80 shows its colour at the centre point
    // (60, 40).
    window.setPicture(1, MakePixelBuffer(30, 20, {10, 20, 30}));
    EXPECT_EQ(ColourAt(picture->grab().toImage(), 60, 40), Colour(10, 20, 30));
    // An empty buffer removes the picture rather than drawing a colour.
    window.setPicture(1, PixelBuffer{});  // no picture: the window shows through
    EXPECT_NE(ColourAt(picture->grab().toImage(), 60, 40), Colour(10, 20, 30));
  });
}

TEST(QtControls, ImageToggleShowsTheStateTheHandlerSetsNotTheClick) {
  QtUi ui;
  const WindowForm form = FormOf({{ControlKind::ImageToggle, 3, kNoSlot, "", 10, 10, 40, 40, 0}});
  std::vector<bool> seenAtClick;
  const Handler handler = [&](Window& w, const Event& event) {
    if (event.kind == EventKind::Init) w.setPicture(3, MakePixelBuffer(8, 8, kBlue));
    // The backend does not flip the state on a click; the handler sees the state before any change
    // and decides. The first click sees false and sets true, the second sees true and sets
    // nothing, and the third sees true and sets false.
    if (event.kind != EventKind::Click || event.id != 3) return;
    seenAtClick.push_back(w.checked(3));
    if (seenAtClick.size() == 1) w.setChecked(3, true);
    if (seenAtClick.size() == 3) w.setChecked(3, false);  // the second click is refused
  };
  RunAndAct(ui, form, handler, [&](QtWindow& window) {
    QWidget* toggle = window.control(3);
    const QImage raised = toggle->grab().toImage();
    ClickCentre(toggle);
    EXPECT_TRUE(window.checked(3));
    const QImage sunken = toggle->grab().toImage();
    // A checked toggle draws differently from an unchecked one, and unchecking restores the exact
    // raised image.
    EXPECT_NE(sunken, raised);
    ClickCentre(toggle);
    EXPECT_TRUE(window.checked(3));
    ClickCentre(toggle);
    EXPECT_FALSE(window.checked(3));
    EXPECT_EQ(toggle->grab().toImage(), raised);
  });
  EXPECT_EQ(seenAtClick, (std::vector<bool>{false, true, true}));
}

TEST(QtControls, UserResizeEndsAtTheSizeTheHandlerSets) {
  QtUi ui;
  WindowForm form = FormOf({
      {ControlKind::Picture, 1, kNoSlot, "", 0, 0, 300, 180, 0},
      {ControlKind::StatusBar, 9, kNoSlot, "Ready", 0, 0, 0, 0, 0},
  }, 300, 200);
  // Without this flag the window refuses user resizes, as the next test checks.
  form.flags = window_flag::kCornerResize;
  // A menu bar makes the window taller than its client area, which the size checks below account
  // for.
  form.menus = {{"&File", {{101, "E&xit", true}}}};
  std::vector<std::pair<int, int>> proposed;
  // The rule: whole hundreds of pixels wide, half as high plus the status line; narrower than
  // 200 pixels is refused.
  const Handler handler = [&](Window& w, const Event& event) {
    if (event.kind == EventKind::Init) w.setPicture(1, Quarters(30, 20));
    if (event.kind != EventKind::Size) return;
    // Every proposal is recorded, including refused ones, so the test can check what the backend
    // offered.
    proposed.emplace_back(event.width, event.height);
    // Returning without setting a size refuses it, and the backend puts the window back to the
    // size it had before the drag.
    if (event.width < 200) return;
    // The width is rounded down to whole hundreds, so 437 becomes 400 and 612 becomes 600. The
    // height is half that plus 20 for the status line, giving 220 and 320.
    const int width = event.width / 100 * 100;
    const Rect frame = w.geometry();
    // setGeometry is in client terms, so the window itself ends up taller by the menu bar's
    // height, as checked below.
    w.setGeometry({frame.x, frame.y, width, width / 2 + 20});
    w.setControlRect(1, {0, 0, width, width / 2});
  };
  RunAndAct(ui, form, handler, [&](QtWindow& window) {
    QWidget* status = window.control(9);
    QWidget* client = status->parentWidget();
    const auto menuHeight = [&] { return window.findChild<QMenuBar*>()->height(); };
    ASSERT_GT(menuHeight(), 0);
    // The form's 300 by 200 is the client area, and the menu bar adds to the window height.
    EXPECT_EQ(window.size(), QSize(300, 200 + menuHeight()));

    struct Case {
      QSize dragged;  // the whole window, menu bar included
      QSize client;   // what the handler makes of it
    };
    const Case cases[] = {
        {{437, 380}, {400, 220}},
        {{150, 300}, {400, 220}},  // refused: back to the size before
        {{612, 500}, {600, 320}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.dragged.width());
      proposed.clear();
      // Size events report the client area, so the expected proposal is the dragged window minus
      // the menu bar.
      const int draggedClientHeight = c.dragged.height() - menuHeight();
      window.resize(c.dragged);
      QApplication::processEvents();
      // The handler's own setGeometry can cause further Size events, so only the first entry is
      // the drag.
      ASSERT_FALSE(proposed.empty());
      EXPECT_EQ(proposed.front(), std::make_pair(c.dragged.width(), draggedClientHeight));
      const Rect geometry = window.geometry();
      EXPECT_EQ(QSize(geometry.width, geometry.height), c.client);
      EXPECT_EQ(window.size(), c.client + QSize(0, menuHeight()));
      EXPECT_EQ(client->size(), c.client);
      // The status bar spans the client width in the bottom 20 pixels, below the area the handler
      // gives the picture.
      EXPECT_EQ(status->geometry(), QRect(0, c.client.height() - 20, c.client.width(), 20));
    }
    const QSizeGrip* grip = status->findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_GE(grip->geometry().right(), status->width() - 4);  // at the right end
    EXPECT_EQ(window.text(9), "Ready");
    // The picture keeps the last size the handler gave it: 600 wide and half that high.
    EXPECT_EQ(window.control(1)->size(), QSize(600, 300));
    SaveScreenshot(&window, "resized_window.png");
  });
}

TEST(QtControls, WindowWithoutCornerResizeKeepsItsSize) {
  QtUi ui;
  const WindowForm form = FormOf({{ControlKind::Label, 1, kNoSlot, "Fixed", 10, 10, 100, 20, 0}});
  int sizeEvents = 0;
  const Handler handler = [&](Window&, const Event& event) {
    if (event.kind == EventKind::Size) ++sizeEvents;
  };
  RunAndAct(ui, form, handler, [](QtWindow& window) {
    const QSize before = window.size();
    // Without kCornerResize the window snaps back to its size and the handler never receives a
    // Size event.
    window.resize(before + QSize(120, 90));
    QApplication::processEvents();
    EXPECT_EQ(window.size(), before);
    // The geometry reports the client width FormOf set, which does not include any frame.
    EXPECT_EQ(window.geometry().width, 260);
  });
  EXPECT_EQ(sizeEvents, 0);
}

TEST(QtControls, FontsAndBarColoursShow) {
  QtUi ui;
  const WindowForm form = FormOf({
      {ControlKind::Label, 1, kNoSlot, "ABCDEF", 10, 10, 120, 24, 0},
      {ControlKind::Label, 2, kNoSlot, "ABCDEF", 10, 40, 120, 24, 0},
      {ControlKind::ProgressBar, 3, kNoSlot, "", 10, 80, 200, 16, 0},
  });
  const Handler handler = [](Window& w, const Event& event) {
    if (event.kind != EventKind::Init) return;
    // The fields are family, points, bold and underline. An empty family and 0 points keep the
    // label's font and only add the underline.
    w.setFont(2, {"", 0, false, true});
    w.setRange(3, 0, 100);
    // Half of the 0-to-100 range fills about the left half of the 200-pixel bar, so x 50 lies in
    // the filled part and x 150 in the empty one.
    w.setPosition(3, 50);
    w.setBarColour(3, {0, 255, 0});
  };
  RunAndAct(ui, form, handler, [](QtWindow& window) {
    const int plain = LongestDarkRun(window.control(1)->grab().toImage());
    const int underlined = LongestDarkRun(window.control(2)->grab().toImage());
    EXPECT_GT(plain, 0);
    // An underline runs unbroken under all six letters, so its dark run is far longer than the
    // longest stroke of a plain glyph.
    EXPECT_GT(underlined, 2 * plain);

    const QImage bar = window.control(3)->grab().toImage();
    EXPECT_EQ(ColourAt(bar, 50, 8), Colour(0, 255, 0));
    EXPECT_NE(ColourAt(bar, 150, 8), Colour(0, 255, 0));

    // An empty family or 0 points keeps what the control had; a missing family is substituted.
    QWidget* label = window.control(1);
    const QFont base = label->font();
    struct Case {
      FontSpec asked;
      QString family;
      int points;
    };
    const Case cases[] = {
        {{"", 12, true, false}, base.family(), 12},
        {{"MS Sans Serif", 0, false, false}, "MS Sans Serif", base.pointSize()},
        {{"Arial Narrow", 9, true, true}, "Arial Narrow", 9},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.asked.family);
      // The label goes back to the base font before each case so that one case's family or size
      // cannot carry into the next.
      label->setFont(base);
      window.setFont(1, c.asked);
      const QFont font = label->font();
      // family() keeps the name asked for even when no such font is installed, while QFontInfo
      // reports the font actually used, which must not be empty.
      EXPECT_EQ(font.family(), c.family);
      EXPECT_EQ(font.pointSize(), c.points);
      EXPECT_EQ(font.bold(), c.asked.bold);
      EXPECT_EQ(font.underline(), c.asked.underline);
      EXPECT_FALSE(QFontInfo(font).family().isEmpty());
    }
  });
}

// The inner log shows two runs, each an activation followed by a close. The outer log has no
// deactivate or activate around the run opened from its Close handler.
TEST(QtControls, ActivationReachesTheHandlerButNotWhileClosing) {
  QtUi ui;
  std::vector<std::string> outerLog;
  std::vector<std::string> innerLog;
  const auto record = [](std::vector<std::string>& log, const Event& event) {
    if (event.kind == EventKind::Activate) log.push_back("activate");
    if (event.kind == EventKind::Deactivate) log.push_back("deactivate");
    if (event.kind == EventKind::Close) log.push_back("close");
  };
  // The inner window closes itself once it has become the active one.
  WindowForm inner = FormOf({{ControlKind::Label, 1, kNoSlot, "Inner", 10, 10, 100, 20, 0}});
  inner.title = "Inner";
  const Handler innerHandler = [&](Window&, const Event& event) {
    record(innerLog, event);
    if (event.kind != EventKind::Init) return;
    // Closing waits until the inner window is active, so its Activate event is logged before its
    // Close.
    Later([] {
      QtWindow* top = TopWindow();
      ASSERT_NE(top, nullptr);
      EXPECT_TRUE(WaitUntil([&] { return top->isActiveWindow(); }));
      top->closeBox();
    });
  };
  // The outer window opens the inner one while it runs and again while it closes, as a question
  // before closing would.
  const WindowForm outer = FormOf({{ControlKind::Label, 1, kNoSlot, "Outer", 10, 10, 100, 20, 0}});
  const Handler outerHandler = [&](Window&, const Event& event) {
    record(outerLog, event);
    // Running a modal window from the Close event stands for a question asked before closing; the
    // outer log shows it does not deactivate the closing window.
    if (event.kind == EventKind::Close) ui.runModal(inner, innerHandler);
  };

  RunAndAct(ui, outer, outerHandler, [&](QtWindow& window) {
    EXPECT_TRUE(WaitUntil([&] { return window.isActiveWindow(); }));
    // This first run happens while the outer window is active, which yields its deactivate and
    // later its activate.
    ui.runModal(inner, innerHandler);
    // Offscreen no window manager returns the focus, so the test activates the outer window
    // itself.
    window.activateWindow();  // the window manager hands the focus back
    EXPECT_TRUE(WaitUntil([&] { return window.isActiveWindow(); }));
  });
  EXPECT_EQ(innerLog,
            (std::vector<std::string>{"activate", "close", "activate", "close"}));
  EXPECT_EQ(outerLog, (std::vector<std::string>{"activate", "deactivate", "activate", "close"}));
}

TEST(QtControls, ProgramChangesStayQuietAndUserActionsReachTheHandler) {
  QtUi ui;
  const WindowForm form = FormOf({
      {ControlKind::Slider, 1, kNoSlot, "", 10, 10, 150, 24, 0},
      {ControlKind::Spinner, 2, kNoSlot, "", 170, 10, 16, 24, 0},
      {ControlKind::CheckBox, 3, kNoSlot, "A caption long enough to wrap onto a second line", 10,
       40, 170, 40, style::kMultiLine | style::kCentre},
      {ControlKind::DropDownList, 4, kNoSlot, "", 10, 90, 150, 120, style::kSorted},
  });
  std::vector<Event> events;
  const Handler handler = [&](Window& w, const Event& event) {
    // Activation events depend on focus, not on the controls, so they are left out of the log.
    if (event.kind != EventKind::Activate && event.kind != EventKind::Deactivate) {
      events.push_back(event);
    }
    if (event.kind != EventKind::Init) return;
    // None of these calls may produce an event: after Init the log must still hold one entry.
    w.setRange(1, 0, 10);
    w.setPosition(1, 4);
    for (const char* item : {"pear", "Apple", "fig"}) w.addItem(4, item);
    // SelectItem chooses by text, so "fig" is selected wherever the sorted list placed it.
    SelectItem(w, 4, "fig");
    w.setChecked(3, false);
  };
  RunAndAct(ui, form, handler, [&](QtWindow& window) {
    ASSERT_EQ(events.size(), 1u);  // Init only: nothing the program did came back to it
    events.clear();

    auto* slider = static_cast<QSlider*>(window.control(1));
    // triggerAction acts like the user, moving the position from 4 to 5, which must reach the
    // handler as a Slider event with value 5.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const QList<QToolButton*> arrows = window.control(2)->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    // The two arrows split the 24-pixel height. The first is the upper one in the top 12 pixels,
    // and it gives SpinUp.
    EXPECT_EQ(arrows[0]->geometry(), QRect(0, 0, 16, 12));
    ClickCentre(arrows[0]);
    ClickCentre(arrows[1]);
    auto* caption = window.control(3)->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->wordWrap());
    EXPECT_EQ(caption->alignment(), Qt::AlignCenter);
    // The wrapped caption is a separate label inside the check box; a click on it must still
    // toggle the box and report one Click with the box's id.
    ClickAt(caption, QPoint(caption->width() / 2, caption->height() / 2));

    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, EventKind::Slider);
    EXPECT_EQ(events[0].value, 5);
    EXPECT_EQ(events[1].kind, EventKind::SpinUp);
    EXPECT_EQ(events[2].kind, EventKind::SpinDown);
    EXPECT_EQ(events[3].kind, EventKind::Click);
    EXPECT_EQ(events[3].id, 3);
    EXPECT_TRUE(window.checked(3));
    EXPECT_EQ(window.text(3), "A caption long enough to wrap onto a second line");
    EXPECT_EQ(window.items(4), (std::vector<std::string>{"Apple", "fig", "pear"}));
    EXPECT_EQ(window.text(4), "fig");
    // The row's 120-pixel height includes the open list, while the closed control stays under 40
    // pixels.
    EXPECT_LT(window.control(4)->height(), 40);  // the row's height counts the open list

    // A rebuilt menu bar takes each item's state as given; a grey item does nothing.
    events.clear();
    // Id 0 with an empty caption is a separator, and the states given here replace the earlier
    // ones.
    window.setMenus({{"&File", {{101, "Open", false}, {0, ""}, {102, "Exit", true}}}});
    EXPECT_FALSE(window.menuItemEnabled(101));
    EXPECT_TRUE(window.menuItemEnabled(102));
    ASSERT_NE(MenuAction(window, "Open"), nullptr);
    MenuAction(window, "Open")->trigger();
    MenuAction(window, "Exit")->trigger();
    window.enableMenuItem(101, true);
    MenuAction(window, "Open")->trigger();
    // The grey item's trigger produced nothing: only Exit, and then Open once enabled, reached the
    // handler.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, 102);
    EXPECT_EQ(events[1].id, 101);
  });
}

TEST(QtControls, BusyCursorComesAndGoesOnce) {
  {
    QtUi ui;
    ui.setBusyCursor(true);
    // Qt's override cursors stack, so the backend keeps the busy state itself: a second true adds
    // nothing and one false removes the cursor.
    ui.setBusyCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.setBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A false while no busy cursor is set must leave the cursor stack as it is.
    ui.setBusyCursor(false);
    // Left on here, the cursor is removed when QtUi goes at the end of the block, as the check
    // after it shows.
    ui.setBusyCursor(true);  // left on: the backend's end takes it away
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Every kind of control in one window, for a look at the layout; frames let clicks through to
// the controls inside them.
TEST(QtControls, EveryKindOfControlShows) {
  QtUi ui;
  // The group frame comes after the radio buttons in the list, yet it must not take their clicks.
  WindowForm form = FormOf(
      {
          {ControlKind::CheckBox, 10, kNoSlot, "Check box", 14, 24, 150, 20, 0},
          {ControlKind::RadioButton, 11, kNoSlot, "Option one", 14, 46, 150, 20,
           style::kGroupStart},
          {ControlKind::RadioButton, 12, kNoSlot, "Option two", 14, 68, 150, 20, 0},
          {ControlKind::CheckBox, 13, kNoSlot, "Centred caption on two lines", 14, 90, 150, 34,
           style::kMultiLine | style::kCentre},
          {ControlKind::GroupFrame, 14, kNoSlot, "Options", 6, 6, 166, 124, style::kGroupStart},
          {ControlKind::Label, 20, kNoSlot, "Left", 180, 10, 80, 20, 0},
          {ControlKind::Label, 21, kNoSlot, "Centre", 180, 30, 80, 20, style::kCentre},
          {ControlKind::Label, 22, kNoSlot, "Right", 180, 50, 80, 20, style::kRight},
          {ControlKind::TextBox, 23, kNoSlot, "123", 270, 10, 50, 22, style::kDigitsOnly},
          {ControlKind::Spinner, 24, kNoSlot, "", 320, 10, 16, 22, 0},
          {ControlKind::TextBox, 25, kNoSlot, "Read only", 270, 36, 90, 22, style::kReadOnly},
          {ControlKind::TextBox, 26, kNoSlot, "Disabled", 270, 62, 90, 22, style::kDisabled},
          {ControlKind::DropDownList, 30, kNoSlot, "", 180, 90, 180, 150, style::kSorted},
          {ControlKind::ListBox, 31, kNoSlot, "", 6, 140, 166, 70, 0},
          {ControlKind::ProgressBar, 32, kNoSlot, "", 180, 124, 180, 14, 0},
          {ControlKind::Slider, 33, kNoSlot, "", 180, 146, 180, 24, 0},
          {ControlKind::Picture, 40, kNoSlot, "", 380, 10, 100, 141, style::kAcceptsDrops},
          {ControlKind::ImageButton, 41, kNoSlot, "", 180, 180, 24, 24, 0},
          {ControlKind::ImageButton, 42, kNoSlot, "", 208, 180, 24, 24, 0},
          {ControlKind::ImageToggle, 43, kNoSlot, "", 236, 180, 24, 24, 0},
          {ControlKind::Label, 44, kNoSlot, "Underlined link", 270, 184, 110, 20, 0},
          {ControlKind::PushButton, 50, kNoSlot, "OK", 400, 180, 80, 26, style::kDefault},
          {ControlKind::StatusBar, 60, kNoSlot, "Ready", 0, 0, 0, 0, 0},
      },
      490, 240);
  form.title = "Every control";
  form.flags = window_flag::kCornerResize | window_flag::kMinimiseBox;
  // The text after the tab is the shortcut shown beside the item, and Units starts disabled.
  form.menus = {{"&File", {{101, "&Open...\tCtrl+O", true}, {0, ""}, {102, "E&xit", true}}},
                {"&Tools", {{103, "&Units", false}}}};
  // The window icon comes from a 16-by-16 pixel buffer, checked below.
  form.icon = Quarters(16, 16);
  std::vector<int> clicks;
  const Handler handler = [&](Window& w, const Event& event) {
    if (event.kind == EventKind::Click) clicks.push_back(event.id);
    if (event.kind != EventKind::Init) return;
    for (const char* item : {"Letter", "A4", "Legal"}) {
      w.addItem(30, item);
      w.addItem(31, item);
    }
    SelectItem(w, 30, "Letter");
    // The list box is selected by index, so "A4", the second item added, is chosen.
    w.select(31, 1);
    w.setPosition(32, 60);
    w.setBarColour(32, {0, 255, 0});
    w.setRange(33, 0, 20);
    w.setPosition(33, 12);
    w.setPicture(40, Quarters(100, 141));
    w.setPicture(41, MakePixelBuffer(4, 4, kRed));
    w.setPicture(42, MakePixelBuffer(4, 4, kYellow));
    w.setPicture(43, MakePixelBuffer(4, 4, kBlue));
    // setChecked in Init for 11 and 43 reports no Click, which is why the click list ends up
    // holding only 12.
    w.setChecked(43, true);
    w.setChecked(11, true);
    w.setFont(44, {"", 0, false, true});
  };
  RunAndAct(ui, form, handler, [&](QtWindow& window) {
    EXPECT_FALSE(window.windowIcon().isNull());
    QWidget* client = window.control(10)->parentWidget();
    const QPoint optionTwo = window.control(12)->geometry().center();
    // childAt at the centre of option two must find the button or one of its children, not the
    // frame drawn around it.
    QWidget* hit = client->childAt(optionTwo);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == window.control(12) || window.control(12)->isAncestorOf(hit));
    ClickCentre(window.control(12));
    EXPECT_TRUE(window.checked(12));
    // Option one was checked in Init and shares the group that starts at it, so checking option
    // two unchecks it.
    EXPECT_FALSE(window.checked(11));
    EXPECT_EQ(clicks, std::vector<int>{12});
    SaveScreenshot(&window, "every_control.png");
  });
}

}  // namespace
}  // namespace vm::ui
