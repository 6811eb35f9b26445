// Windows and dialogs as control tables. A window is a table of controls plus one handler that
// reacts to events by reading and setting controls by id. Backends (headless, Qt) build the
// controls from the table and route events to the handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixel_buffer.h"

namespace vm::ui {

enum class ControlKind {
  PushButton,
  CheckBox,
  RadioButton,
  Label,
  TextBox,
  DropDownList,  // drop-down list without typing
  ListBox,
  ProgressBar,
  Slider,
  Spinner,  // small vertical up/down arrows beside a text box
  Picture,  // static picture area, also the preview
  ImageButton,
  ImageToggle,
  GroupFrame,
  StatusBar,  // along the bottom edge of the window; its row gives no position
};

// Style bits of a control.
namespace style {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kCentre = 1u << 0;
inline constexpr unsigned kRight = 1u << 1;
inline constexpr unsigned kReadOnly = 1u << 2;
inline constexpr unsigned kDigitsOnly = 1u << 3;
inline constexpr unsigned kDisabled = 1u << 4;
inline constexpr unsigned kMultiLine = 1u << 5;
inline constexpr unsigned kGroupStart = 1u << 6;  // first option button of a group
inline constexpr unsigned kSorted = 1u << 7;      // list shows its items in alphabetical order
inline constexpr unsigned kDefault = 1u << 8;     // default push button (Enter)
inline constexpr unsigned kAcceptsDrops = 1u << 9;
// A text box for a decimal number: digits and one point, with at most the decimals given by
// Window::setDecimals after the point (any number until then).
inline constexpr unsigned kDecimalNumber = 1u << 10;
}  // namespace style

inline constexpr int kNoSlot = -1;

// One row of a control table: positions and sizes in pixels of the window's client area.
// The caption is the UI text of `textSlot` when it is set, else `literal`.
struct ControlRow {
  ControlKind kind = ControlKind::Label;
  int id = 0;
  int textSlot = kNoSlot;
  std::string literal;
  int x = 0, y = 0, width = 0, height = 0;
  unsigned style = style::kNone;
};

struct MenuItem {
  int id = 0;  // 0 makes a separator
  std::string caption;
  bool enabled = true;
};

struct Menu {
  std::string caption;
  std::vector<MenuItem> items;
};

namespace window_flag {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kCornerResize = 1u << 0;  // resizable by its corners only
inline constexpr unsigned kMinimiseBox = 1u << 1;
inline constexpr unsigned kMainWindow = 1u << 2;  // closing it ends the program's run
}  // namespace window_flag

inline constexpr int kCentred = -1;  // window position left to the backend: centred

// A whole window: position of its frame on the desktop and client size, in pixels, the control table and an optional menu bar.
struct WindowForm {
  std::string title;
  int x = kCentred, y = kCentred;
  int width = 0, height = 0;
  std::vector<ControlRow> controls;
  std::vector<Menu> menus;
  unsigned flags = window_flag::kNone;
  PixelBuffer icon;  // the window's icon; empty for the backend's own
  // Gives the text of a UI slot; captions with a slot are resolved through it when the window is
  // built, so the backend never needs the text table itself.
  std::function<std::string(int slot)> slotText;
};

std::string CaptionOf(const WindowForm& form, const ControlRow& control);
const ControlRow* FindControl(const WindowForm& form, int id);

enum class EventKind {
  Init,               // the window exists and is about to be shown
  Click,              // button, check box, option button, image button
  DoubleClick,
  SelectionAccepted,  // the user chose an item of a list
  TextEdited,
  Slider,       // value: the new position
  SpinUp,
  SpinDown,
  Enter,        // Enter pressed; id: the control that has the focus; value: 1 with Shift held
  Timer,        // id: the timer id
  Drop,         // paths: the dropped files
  Size,         // width, height: the client size the user dragged to; the handler decides the
                // size by setGeometry, and a handler that does nothing keeps the old size
  Activate,
  Deactivate,
  Menu,         // id: the menu item
  Close,        // the window is closing (close box, Exit, signal); it closes after the handler
  FocusLeft,    // id: a decimal-number text box the focus left, so its value stands as typed
};

// A control's font. An empty family or a size of 0 keeps the window's own.
struct FontSpec {
  std::string family;
  int points = 0;
  bool bold = false;
  bool underline = false;
};

struct Event {
  EventKind kind = EventKind::Init;
  int id = 0;
  int value = 0;
  int width = 0, height = 0;
  std::vector<std::string> paths;
};

inline Event MakeEvent(EventKind kind, int id = 0, int value = 0) {
  Event event;
  event.kind = kind;
  event.id = id;
  event.value = value;
  return event;
}

// The controls of one open window, addressed by id. Reading an unknown id gives an empty value;
// writing one does nothing.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

class Window {
 public:
  virtual ~Window() = default;

  // Position of the frame on the desktop and size of the client area, in pixels.
  virtual Rect geometry() const = 0;
  virtual void setGeometry(const Rect& rect) = 0;

  virtual std::string title() const = 0;
  virtual void setTitle(const std::string& title) = 0;

  virtual std::string text(int id) const = 0;
  virtual void setText(int id, const std::string& text) = 0;
  virtual bool checked(int id) const = 0;
  virtual void setChecked(int id, bool on) = 0;
  virtual bool enabled(int id) const = 0;
  virtual void enable(int id, bool on) = 0;

  // Lists (drop-down lists and list boxes). A sorted list inserts at the alphabetical place.
  virtual void clearItems(int id) = 0;
  virtual void addItem(int id, const std::string& item) = 0;
  virtual std::vector<std::string> items(int id) const = 0;
  virtual int selection(int id) const = 0;  // -1 when nothing is selected
  virtual void select(int id, int index) = 0;

  // Sliders and progress bars.
  virtual void setRange(int id, int minimum, int maximum) = 0;
  virtual int position(int id) const = 0;
  virtual void setPosition(int id, int position) = 0;

  virtual int focus() const = 0;  // id of the focused control, 0 for none
  virtual void setFocus(int id) = 0;

  virtual bool menuItemEnabled(int id) const = 0;
  virtual void enableMenuItem(int id, bool on) = 0;
  virtual void setMenus(const std::vector<Menu>& menus) = 0;

  // Picture areas, image buttons and image toggles show a copy of `pixels`, scaled to the control.
  virtual void setPicture(int id, const PixelBuffer& pixels) = 0;
  // Where a control lies in the client area, in pixels; moving one does not send an event.
  virtual Rect controlRect(int id) const = 0;
  virtual void setControlRect(int id, const Rect& rect) = 0;
  virtual void setFont(int id, const FontSpec& font) = 0;
  // The colour of a progress bar's filled part.
  virtual void setBarColour(int id, Rgb colour) = 0;

  // The most digits a kDecimalNumber box takes after its point; typing more is refused.
  virtual void setDecimals(int id, int decimals) = 0;

  // Starting a running timer again starts its period afresh.
  virtual void startTimer(int timerId, int periodMs) = 0;
  virtual void stopTimer(int timerId) = 0;

  // Ends the window's modal run; runModal returns `result`.
  virtual void close(int result) = 0;
};

using Handler = std::function<void(Window&, const Event&)>;

// The ids of the option buttons in the same group as `id` (itself included). A group starts at a
// control with style::kGroupStart and runs to the next such control.
std::vector<int> RadioGroup(const WindowForm& form, int id);

// Where `item` goes in a sorted list: after every entry that compares lower or equal without
// regard to case, as the system's sorted lists do.
size_t SortedInsertPosition(const std::vector<std::string>& items, const std::string& item);

// Whether a kDecimalNumber box takes `text`: digits and at most one '.', with at most `decimals`
// digits after it (a negative count puts no limit). Empty and half-typed text such as "12." pass.
bool IsDecimalNumberText(std::string_view text, int decimals);

// Selects the first item whose text equals `item`; returns false when there is none.
bool SelectItem(Window& window, int id, const std::string& item);
// Text of the selected item, empty when nothing is selected.
std::string SelectedItem(const Window& window, int id);

}  // namespace vm::ui
