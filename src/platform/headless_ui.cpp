/*
 * Gives the program's windows, message boxes and file dialogs an in-memory form with no screen.
 * HeadlessWindow builds one Control per form row, keyed by id. The program's Window calls read and
 * change those controls directly and send no events. The user-action methods first check usable(),
 * then change the control as a real one would, and only then pass the event to the handler.
 * HeadlessUi::runModal builds the window, sends Init, hands it to one queued driver, closes it by
 * its close box and records its final state; message boxes and file dialogs take queued answers or
 * defaults and log every call.
 */
#include "platform/headless_ui.h"

#include <algorithm>
#include <cctype>

namespace vm::ui {

namespace {

// List kinds hold items rather than a caption, which is why the constructor gives them no text and
// runModal records their items.
bool IsList(ControlKind kind) {
  return kind == ControlKind::DropDownList || kind == ControlKind::ListBox;
}

// Only these kinds move the focus when clicked; clicking any other kind leaves the focus, and any
// FocusLeft, where they were.
bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::TextBox:
    case ControlKind::DropDownList:
    case ControlKind::ListBox:
    case ControlKind::Slider:
    case ControlKind::ImageButton:
    case ControlKind::ImageToggle:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Centring example: desktop width 1920, form width 400 and x equal to kCentred gives x = (1920 -
// 400) / 2 = 760. Rows styled kDisabled start disabled.
HeadlessWindow::HeadlessWindow(HeadlessUi& ui, const WindowForm& form, const Handler& handler)
    : form_(form), handler_(handler), menus_(form.menus) {
  const Rect desktop = ui.desktop();
  geometry_.width = form.width;
  geometry_.height = form.height;
  geometry_.x = form.x == kCentred ? (desktop.width - form.width) / 2 : form.x;
  geometry_.y = form.y == kCentred ? (desktop.height - form.height) / 2 : form.y;
  for (const ControlRow& row : form.controls) {
    Control control;
    control.kind = row.kind;
    control.style = row.style;
    control.enabled = (row.style & style::kDisabled) == 0;
    control.rect = {row.x, row.y, row.width, row.height};
    if (!IsList(row.kind)) control.text = CaptionOf(form, row);
    controls_[row.id] = control;  // a repeated id (unnamed labels) keeps the last row
  }
}

// The pointer stays valid for the window's life: std::map never moves its nodes, and controls_
// only gains entries in the constructor.
HeadlessWindow::Control* HeadlessWindow::find(int id) {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : &it->second;
}

const HeadlessWindow::Control* HeadlessWindow::find(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : &it->second;
}

std::string HeadlessWindow::title() const { return form_.title; }
void HeadlessWindow::setTitle(const std::string& title) { form_.title = title; }

// A drop-down list reports its selected item, or empty with no selection; the index is in range
// because select, clearItems and addItem keep selection at -1 or within items.
std::string HeadlessWindow::text(int id) const {
  const Control* control = find(id);
  if (control == nullptr) return {};
  if (control->kind == ControlKind::DropDownList) {
    if (control->selection < 0) return {};
    return control->items[static_cast<size_t>(control->selection)];
  }
  return control->text;
}

void HeadlessWindow::setText(int id, const std::string& text) {
  if (Control* control = find(id)) control->text = text;
}

bool HeadlessWindow::checked(int id) const {
  const Control* control = find(id);
  return control != nullptr && control->checked;
}

// Turning a radio button on first clears every member of its RadioGroup and then sets this one;
// turning one off leaves its peers alone.
void HeadlessWindow::setChecked(int id, bool on) {
  Control* control = find(id);
  if (control == nullptr) return;
  if (on && control->kind == ControlKind::RadioButton) {
    for (int other : RadioGroup(form_, id)) {
      if (Control* peer = find(other)) peer->checked = false;
    }
  }
  control->checked = on;
}

bool HeadlessWindow::enabled(int id) const {
  const Control* control = find(id);
  return control != nullptr && control->enabled;
}

void HeadlessWindow::enable(int id, bool on) {
  if (Control* control = find(id)) control->enabled = on;
}

void HeadlessWindow::clearItems(int id) {
  if (Control* control = find(id)) {
    control->items.clear();
    control->selection = -1;
  }
}

// The selection follows its item: with selection 2, an insert at 1 makes it 3, while an insert at
// 3 leaves it 2. Non-list controls ignore the call.
void HeadlessWindow::addItem(int id, const std::string& item) {
  Control* control = find(id);
  if (control == nullptr || !IsList(control->kind)) return;
  size_t position = control->items.size();
  if (control->style & style::kSorted) position = SortedInsertPosition(control->items, item);
  control->items.insert(control->items.begin() + static_cast<std::ptrdiff_t>(position), item);
  if (control->selection >= static_cast<int>(position)) ++control->selection;
}

std::vector<std::string> HeadlessWindow::items(int id) const {
  const Control* control = find(id);
  return control == nullptr ? std::vector<std::string>{} : control->items;
}

int HeadlessWindow::selection(int id) const {
  const Control* control = find(id);
  return control == nullptr ? -1 : control->selection;
}

// An out-of-range index clears the selection rather than clamping, so index 5 among 3 items gives
// -1.
void HeadlessWindow::select(int id, int index) {
  Control* control = find(id);
  if (control == nullptr) return;
  const bool valid = index >= 0 && index < static_cast<int>(control->items.size());
  control->selection = valid ? index : -1;
}

// A maximum below the minimum is raised to it: (10, 5) gives the range 10..10 and moves the
// position to 10.
void HeadlessWindow::setRange(int id, int minimum, int maximum) {
  Control* control = find(id);
  if (control == nullptr) return;
  control->minimum = minimum;
  control->maximum = std::max(minimum, maximum);
  control->position = std::clamp(control->position, control->minimum, control->maximum);
}

int HeadlessWindow::position(int id) const {
  const Control* control = find(id);
  return control == nullptr ? 0 : control->position;
}

void HeadlessWindow::setPosition(int id, int position) {
  if (Control* control = find(id)) {
    control->position = std::clamp(position, control->minimum, control->maximum);
  }
}

int HeadlessWindow::focus() const { return focus_; }

// The program's own focus change is silent; only moveFocus, used by user actions, sends FocusLeft.
void HeadlessWindow::setFocus(int id) {
  if (find(id) != nullptr) focus_ = id;
}

// Id 0 never matches, so it always reads as disabled and chooseMenu refuses it; when several items
// share an id, the first one decides.
bool HeadlessWindow::menuItemEnabled(int id) const {
  for (const Menu& menu : menus_) {
    for (const MenuItem& item : menu.items) {
      if (item.id == id && id != 0) return item.enabled;
    }
  }
  return false;
}

// Unlike the query, this changes every item with the id, in all menus.
void HeadlessWindow::enableMenuItem(int id, bool on) {
  for (Menu& menu : menus_) {
    for (MenuItem& item : menu.items) {
      if (item.id == id && id != 0) item.enabled = on;
    }
  }
}

void HeadlessWindow::setMenus(const std::vector<Menu>& menus) { menus_ = menus; }

void HeadlessWindow::setPicture(int id, const PixelBuffer& pixels) {
  if (Control* control = find(id)) control->picture = pixels;
}

Rect HeadlessWindow::controlRect(int id) const {
  const Control* control = find(id);
  return control == nullptr ? Rect{} : control->rect;
}

void HeadlessWindow::setControlRect(int id, const Rect& rect) {
  if (Control* control = find(id)) control->rect = rect;
}

void HeadlessWindow::setFont(int id, const FontSpec& font) {
  if (Control* control = find(id)) control->font = font;
}

void HeadlessWindow::setBarColour(int id, Rgb colour) {
  if (Control* control = find(id)) control->barColour = colour;
}

// Unknown ids get a reference to one shared empty buffer, so the returned reference never dangles.
const PixelBuffer& HeadlessWindow::picture(int id) const {
  static const PixelBuffer kNone;
  const Control* control = find(id);
  return control == nullptr ? kNone : control->picture;
}

FontSpec HeadlessWindow::font(int id) const {
  const Control* control = find(id);
  return control == nullptr ? FontSpec{} : control->font;
}

Rgb HeadlessWindow::barColour(int id) const {
  const Control* control = find(id);
  return control == nullptr ? Rgb{} : control->barColour;
}

void HeadlessWindow::setDecimals(int id, int decimals) {
  if (Control* control = find(id)) control->decimals = decimals;
}

// focus_ changes before FocusLeft is sent, so the handler already sees the new focus. Nothing is
// sent when the focus stays put, or when the control left is unknown or not a decimal-number box.
void HeadlessWindow::moveFocus(int id) {
  const int left = focus_;
  focus_ = id;
  if (left == id) return;
  const Control* control = find(left);
  if (control != nullptr && (control->style & style::kDecimalNumber)) {
    send(MakeEvent(EventKind::FocusLeft, left));
  }
}

void HeadlessWindow::startTimer(int timerId, int periodMs) { timers_[timerId] = periodMs; }
void HeadlessWindow::stopTimer(int timerId) { timers_.erase(timerId); }

std::vector<int> HeadlessWindow::runningTimers() const {
  std::vector<int> ids;
  for (const auto& [id, period] : timers_) ids.push_back(id);
  return ids;
}

// Only the first close counts: a later call keeps the first result. Clearing the timers makes
// fireTimer refuse afterwards.
void HeadlessWindow::close(int result) {
  if (!open_) return;
  open_ = false;
  result_ = result;
  timers_.clear();
}

// Once the window is closed, every event is dropped, including any sent after the handler itself
// calls close.
void HeadlessWindow::send(const Event& event) {
  if (open_ && handler_) handler_(*this, event);
}

bool HeadlessWindow::usable(int id) const {
  const Control* control = find(id);
  return open_ && control != nullptr && control->enabled;
}

// The state changes before the event, so the handler reads the new check. Any FocusLeft from
// moveFocus reaches the handler before Click.
bool HeadlessWindow::click(int id) {
  if (!usable(id)) return false;
  Control& control = *find(id);
  if (control.kind == ControlKind::CheckBox) control.checked = !control.checked;
  if (control.kind == ControlKind::RadioButton) setChecked(id, true);
  if (TakesFocus(control.kind)) moveFocus(id);
  send(MakeEvent(EventKind::Click, id));
  return true;
}

bool HeadlessWindow::doubleClick(int id) {
  if (!usable(id)) return false;
  send(MakeEvent(EventKind::DoubleClick, id));
  return true;
}

// An item that isn't listed changes nothing and returns false. With duplicate items the first is
// chosen, and the event carries its index.
bool HeadlessWindow::choose(int id, const std::string& item) {
  if (!usable(id)) return false;
  Control& control = *find(id);
  auto it = std::find(control.items.begin(), control.items.end(), item);
  if (it == control.items.end()) return false;
  control.selection = static_cast<int>(it - control.items.begin());
  moveFocus(id);
  send(MakeEvent(EventKind::SelectionAccepted, id, control.selection));
  return true;
}

// Read-only boxes and non-text controls refuse typing. A digits-only box drops non-digits.
bool HeadlessWindow::type(int id, const std::string& text) {
  if (!usable(id)) return false;
  Control& control = *find(id);
  if (control.kind != ControlKind::TextBox || (control.style & style::kReadOnly)) return false;
  std::string accepted = text;
  if (control.style & style::kDigitsOnly) {
    std::erase_if(accepted, [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); });
  }
  if (control.style & style::kDecimalNumber) {
    // The whole text is typed over a selection of the old one, key by key.
    accepted.clear();
    // Each character is kept only if the text kept so far, plus that character, still passes
    // IsDecimalNumberText with the box's decimals.
    for (char c : text) {
      if (IsDecimalNumberText(accepted + c, control.decimals)) accepted += c;
    }
    // If a non-empty text yields nothing, the focus still moves but the old text stays and no
    // TextEdited is sent. Typing an empty text clears the box and sends the event.
    if (accepted.empty() && !text.empty()) {
      moveFocus(id);
      return false;
    }
  }
  control.text = accepted;
  moveFocus(id);
  send(MakeEvent(EventKind::TextEdited, id));
  return true;
}

bool HeadlessWindow::pressEnter() {
  if (!open_) return false;
  send(MakeEvent(EventKind::Enter, focus_));
  return true;
}

// The event carries the clamped position: sliding to 150 on a 0..100 slider sends 100.
bool HeadlessWindow::slide(int id, int position) {
  if (!usable(id)) return false;
  setPosition(id, position);
  moveFocus(id);
  send(MakeEvent(EventKind::Slider, id, find(id)->position));
  return true;
}

bool HeadlessWindow::spinUp(int id) {
  if (!usable(id)) return false;
  send(MakeEvent(EventKind::SpinUp, id));
  return true;
}

bool HeadlessWindow::spinDown(int id) {
  if (!usable(id)) return false;
  send(MakeEvent(EventKind::SpinDown, id));
  return true;
}

bool HeadlessWindow::chooseMenu(int id) {
  if (!open_ || !menuItemEnabled(id)) return false;
  send(MakeEvent(EventKind::Menu, id));
  return true;
}

bool HeadlessWindow::fireTimer(int timerId) {
  if (!open_ || timers_.count(timerId) == 0) return false;
  send(MakeEvent(EventKind::Timer, timerId));
  return true;
}

// Only controls styled kAcceptsDrops take files.
bool HeadlessWindow::drop(const std::vector<std::string>& paths, int id) {
  if (!usable(id) || (find(id)->style & style::kAcceptsDrops) == 0) return false;
  Event event = MakeEvent(EventKind::Drop, id);
  event.paths = paths;
  send(event);
  return true;
}

bool HeadlessWindow::resize(int width, int height) {
  if (!open_) return false;
  Event event = MakeEvent(EventKind::Size);
  event.width = width;
  event.height = height;
  send(event);
  return true;
}

// If the handler closes the window while handling Close, the following close(0) does nothing and
// the handler's result stands.
bool HeadlessWindow::closeBox() {
  if (!open_) return false;
  send(MakeEvent(EventKind::Close));
  close(0);
  return true;
}

bool HeadlessWindow::deactivate() {
  if (!open_) return false;
  send(MakeEvent(EventKind::Deactivate));
  focus_ = 0;  // the focus is in the other window now
  return true;
}

bool HeadlessWindow::activate() {
  if (!open_) return false;
  send(MakeEvent(EventKind::Activate));
  return true;
}

// Pop's destructor takes the window off the open stack however runModal ends, including by an
// exception from the handler or driver.
int HeadlessUi::runModal(const WindowForm& form, const Handler& handler) {
  HeadlessWindow window(*this, form, handler);
  open_.push_back(&window);
  struct Pop {
    std::vector<HeadlessWindow*>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{open_};

  window.send(MakeEvent(EventKind::Init));
  // If the handler closes the window during Init, the driver is not taken and stays queued for the
  // next window.
  if (window.isOpen() && !drivers_.empty()) {
    Driver driver = std::move(drivers_.front());
    drivers_.pop_front();
    driver(window);
  }
  // Ends a window the driver left open, or does nothing when it was already closed.
  window.closeBox();

  RecordedWindow record;
  record.title = window.title();
  record.geometry = window.geometry();
  record.result = window.result();
  // Texts come from text(), so a drop-down list records its selected item, not a caption.
  for (const auto& [id, control] : window.controls_) {
    record.texts[id] = window.text(id);
    record.checks[id] = control.checked;
    if (IsList(control.kind)) record.items[id] = control.items;
  }
  windows_.push_back(std::move(record));
  return window.result();
}

// Only a change from off to on counts, so two calls with true in a row count once.
void HeadlessUi::setBusyCursor(bool on) {
  if (on && !busy_) ++busyShown_;
  busy_ = on;
}

MessageAnswer HeadlessUi::messageBox(const std::string& text, const std::string& caption,
                                     MessageIcon icon, MessageButtons buttons) {
  // Without a queued answer, a Yes/No box gets Yes and any other box gets Ok. A queued answer is
  // used whatever buttons the box has.
  MessageAnswer answer = buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  messages_.push_back({text, caption, icon, buttons, answer});
  return answer;
}

// An empty queue gives nullopt, the same Cancel a queued nullopt gives. Every call is logged with
// the answer it got.
std::optional<std::string> HeadlessUi::fileDialog(bool save, const FileDialogForm& form) {
  std::optional<std::string> answer;
  if (!files_.empty()) {
    answer = std::move(files_.front());
    files_.pop_front();
  }
  fileDialogs_.push_back({save, form, answer});
  return answer;
}

std::optional<std::string> HeadlessUi::openFileDialog(const FileDialogForm& form) {
  return fileDialog(false, form);
}

std::optional<std::string> HeadlessUi::saveFileDialog(const FileDialogForm& form) {
  return fileDialog(true, form);
}

}  // namespace vm::ui
