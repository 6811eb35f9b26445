/*
 * Builds a window from a form's control table and carries the program's calls and the user's
 * actions between it and Qt. The constructor sets the frame flags and calls build, which makes one
 * widget per row through makeControl and records its id, kind, style and rectangle in maps that
 * the later accessors look up by id. User actions reach the handler as Events through send, which
 * drops them once the window is closed. Setters hold a Quiet guard while they change controls, and
 * the signals that check quiet_ stay silent meanwhile. A resizable window keeps clientSize_ as the
 * size the handler last chose and reapplies it with the menu bar's height added.
 */
#include "platform/qt/qt_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/qt/qt_controls.h"

namespace vm::ui {

namespace {

// Height of each status line, which placeStatusLines lays across the bottom of the content area.
constexpr int kStatusLineHeight = 20;  // pixels

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Digits and one point, with at most `decimals` digits after it (no limit when negative).
QRegularExpression DecimalPattern(int decimals) {
  // For example decimals 2 gives "[0-9]*(\.[0-9]{0,2})?", which takes "12.34" and "12." but not
  // "1.234"; -1 lets any count of digits follow the point.
  const QString after = decimals < 0 ? QStringLiteral("*") : QStringLiteral("{0,%1}").arg(decimals);
  return QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]") + after + QStringLiteral(")?"));
}

// Centre wins when both centre and right are set; with neither, text is left-aligned. Each result
// is also centred vertically.
Qt::Alignment AlignmentOf(unsigned controlStyle) {
  if (controlStyle & style::kCentre) return Qt::AlignCenter;
  if (controlStyle & style::kRight) return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Check boxes and option buttons whose caption wraps or is not left-aligned take a label
// beside the button, as QCheckBox and QRadioButton neither wrap nor align their text.
bool NeedsCaptionLabel(const ControlRow& row) {
  return (row.style & (style::kMultiLine | style::kCentre | style::kRight)) != 0;
}

}  // namespace

// Order matters here: resizable_ is set before build because build picks the size constraint from
// it and makeControl gives a status line its size grip from it.
QtWindow::QtWindow(const WindowForm& form, const Handler& handler, QWidget* parent)
    : QDialog(parent), handler_(handler) {
  mainWindow_ = (form.flags & window_flag::kMainWindow) != 0;
  // The main window is an ordinary top-level window, not a dialog of some hidden owner; either
  // kind gets a close box and no maximise box.
  Qt::WindowFlags flags = (mainWindow_ ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (form.flags & window_flag::kMinimiseBox) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(Q(form.title));
  // An empty or short icon buffer gives a null pixmap, and then no window icon is set.
  if (const QPixmap icon = PixmapOf(form.icon); !icon.isNull()) setWindowIcon(QIcon(icon));
  resizable_ = (form.flags & window_flag::kCornerResize) != 0;
  build(form);
  // If the form asks for centring in either coordinate the window is not moved, leaving placement
  // to Qt and the window manager.
  if (form.x != kCentred && form.y != kCentred) move(form.x, form.y);
}

void QtWindow::build(const WindowForm& form) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // content_ is the parent of every control and the client area; the menu bar, when there is one,
  // sits above it in the layout.
  content_ = new QWidget(this);
  content_->installEventFilter(this);  // keeps the status line at the bottom
  layout->addWidget(content_);
  // Negative form sizes count as zero.
  clientSize_ = QSize(std::max(0, form.width), std::max(0, form.height));
  if (resizable_) {
    // The user may drag the window to any size; the handler then decides what it becomes.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    content_->resize(clientSize_);
  } else {
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A fixed window gets its size only from content_, which the SetFixedSize layout wraps; a
    // resizable one is sized later by applyClientSize.
    content_->setFixedSize(clientSize_);
  }
  if (!form.menus.empty()) setMenus(form.menus);

  // groupFirst resets at each kGroupStart row, so the option buttons after it share one
  // QButtonGroup keyed by the first button's id, even with other controls between them. For
  // example, option buttons 10 (with kGroupStart), 11 and 12, then 20 (with kGroupStart) and 21,
  // give groups keyed 10 and 20.
  int groupFirst = 0;  // first option button of the group being built
  for (const ControlRow& row : form.controls) {
    if (row.style & style::kGroupStart) groupFirst = 0;
    QWidget* widget = makeControl(form, row, content_);
    // The maps are keyed by id, so a later row with the same id replaces the earlier row's
    // entries, while the earlier widget stays a child of content_.
    controls_[row.id] = widget;
    kinds_[row.id] = row.kind;
    styles_[row.id] = row.style;
    // Status lines get no table rectangle; placeStatusLines pins them to the bottom edge instead.
    if (row.kind == ControlKind::StatusBar) {
      statusLines_.push_back(row.id);
    } else {
      rects_[row.id] = {row.x, row.y, row.width, row.height};
      place(row.id, rects_[row.id]);
    }
    if (row.style & style::kDisabled) widget->setEnabled(false);
    if (row.kind == ControlKind::RadioButton) {
      if (groupFirst == 0) {
        groupFirst = row.id;
        groups_[groupFirst] = new QButtonGroup(this);
      }
      // buttonOf unwraps a CaptionedButton, so the group holds the real button and its exclusivity
      // works.
      groups_[groupFirst]->addButton(buttonOf(row.id));
    }
    // Only a push button can be the default; keyPressEvent clicks the one recorded last in table
    // order when Enter is pressed.
    if ((row.style & style::kDefault) && row.kind == ControlKind::PushButton) {
      defaultButton_ = row.id;
      static_cast<QPushButton*>(widget)->setDefault(true);
    }
  }
  // Frames lie under the controls they gather, whatever their place in the table.
  for (const auto& [id, kind] : kinds_) {
    // lower puts each frame beneath all its siblings in content_, so it also stays behind controls
    // made before it.
    if (kind == ControlKind::GroupFrame && controls_[id] != nullptr) controls_[id]->lower();
  }
  // Status lines are placed once content_ has its size; a resizable window then takes the client
  // size plus the menu bar's height.
  placeStatusLines();
  if (resizable_) applyClientSize();
}

// Makes the widget for one row and wires its signals to send, each event carrying the row's id.
// Kinds that keep a caption without showing it store it in texts_, which text() and setText use.
QWidget* QtWindow::makeControl(const WindowForm& form, const ControlRow& row, QWidget* parent) {
  const QString caption = Q(CaptionOf(form, row));
  const int id = row.id;
  const auto sendClick = [this, id] { send(MakeEvent(EventKind::Click, id)); };
  const auto sendDoubleClick = [this, id] { send(MakeEvent(EventKind::DoubleClick, id)); };
  switch (row.kind) {
    case ControlKind::PushButton: {
      auto* button = new QPushButton(caption, parent);
      // With auto-default off, focus does not turn a button into the one Enter presses; Enter goes
      // through keyPressEvent instead.
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, sendClick);
      return button;
    }
    case ControlKind::ImageButton:
    case ControlKind::ImageToggle: {
      auto* button = new ImageButton(caption, row.kind == ControlKind::ImageToggle, parent);
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, sendClick);
      return button;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
      // A labelled button is made without text and wrapped in a CaptionedButton, which becomes the
      // row's widget; buttonOf, text and setText reach the parts through it.
      const bool labelled = NeedsCaptionLabel(row);
      QAbstractButton* button = nullptr;
      if (row.kind == ControlKind::CheckBox) {
        button = new QCheckBox(labelled ? QString() : caption, parent);
      } else {
        button = new QRadioButton(labelled ? QString() : caption, parent);
      }
      connect(button, &QAbstractButton::clicked, this, sendClick);
      if (!labelled) return button;
      return new CaptionedButton(button, caption, AlignmentOf(row.style),
                                 (row.style & style::kMultiLine) != 0, parent);
    }
    case ControlKind::Label: {
      auto* label = new ClickLabel(caption, parent);
      label->setTextFormat(Qt::PlainText);  // status texts are framed by "<<<<<" and keep blanks
      label->setAlignment(AlignmentOf(row.style));
      // A label taller than 30 pixels wraps even without the multi-line style.
      label->setWordWrap((row.style & style::kMultiLine) != 0 || row.height > 30);
      label->onClick = sendClick;
      label->onDoubleClick = sendDoubleClick;
      return label;
    }
    case ControlKind::TextBox: {
      if (row.style & style::kMultiLine) {
        // textChanged also fires when setText fills the box, hence the quiet_ check.
        auto* edit = new QPlainTextEdit(caption, parent);
        edit->setReadOnly((row.style & style::kReadOnly) != 0);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, id] {
          if (!quiet_) send(MakeEvent(EventKind::TextEdited, id));
        });
        return edit;
      }
      auto* edit = new QLineEdit(caption, parent);
      edit->setReadOnly((row.style & style::kReadOnly) != 0);
      edit->setAlignment(AlignmentOf(row.style));
      // With both number styles the decimal validator replaces the digits-only one; the box is the
      // parent of each.
      if (row.style & style::kDigitsOnly) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
      }
      if (row.style & style::kDecimalNumber) {
        edit->setValidator(new QRegularExpressionValidator(DecimalPattern(-1), edit));
        // Return also finishes the editing, but the window hears Enter for that already.
        connect(edit, &QLineEdit::editingFinished, this, [this, id, edit] {
          if (!edit->hasFocus()) send(MakeEvent(EventKind::FocusLeft, id));
        });
      }
      // textEdited fires only for the user's own edits, so this connection needs no quiet_ check.
      connect(edit, &QLineEdit::textEdited, this, [this, id] { send(MakeEvent(EventKind::TextEdited, id)); });
      return edit;
    }
    case ControlKind::DropDownList: {
      auto* combo = new QComboBox(parent);
      // activated fires only when the user chooses an item, not on select or addItem, and carries
      // the chosen index.
      connect(combo, &QComboBox::activated, this,
              [this, id](int index) { send(MakeEvent(EventKind::SelectionAccepted, id, index)); });
      return combo;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      // Only mouse clicks report a selection here; moving through the list with the keyboard sends
      // nothing.
      connect(list, &QListWidget::itemClicked, this, [this, id, list] {
        send(MakeEvent(EventKind::SelectionAccepted, id, list->currentRow()));
      });
      connect(list, &QListWidget::itemDoubleClicked, this, sendDoubleClick);
      return list;
    }
    case ControlKind::ProgressBar: {
      // A progress bar shows no caption; texts_ keeps it so text() still returns what the table
      // gave.
      texts_[id] = S(caption);
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::Slider: {
      texts_[id] = S(caption);
      auto* slider = new QSlider(Qt::Horizontal, parent);
      // valueChanged also fires for setValue and setRange, hence the quiet_ check.
      connect(slider, &QSlider::valueChanged, this, [this, id](int value) {
        if (!quiet_) send(MakeEvent(EventKind::Slider, id, value));
      });
      return slider;
    }
    case ControlKind::Spinner:
      texts_[id] = S(caption);
      return new SpinArrows(
          parent, [this, id] { send(MakeEvent(EventKind::SpinUp, id)); },
          [this, id] { send(MakeEvent(EventKind::SpinDown, id)); });
    case ControlKind::Picture: {
      texts_[id] = S(caption);
      auto* picture = new PictureArea(parent);
      picture->onClick = sendClick;
      picture->onDoubleClick = sendDoubleClick;
      // Only pictures whose row has kAcceptsDrops take files; each drop sends one Drop event with
      // all its paths.
      if (row.style & style::kAcceptsDrops) {
        picture->acceptFiles([this, id](std::vector<std::string> paths) {
          Event event = MakeEvent(EventKind::Drop, id);
          event.paths = std::move(paths);
          send(event);
        });
      }
      return picture;
    }
    case ControlKind::GroupFrame: {
      // A frame only gathers; clicks go through it to what lies beneath.
      auto* frame = new QGroupBox(caption, parent);
      // Transparent to the mouse, the frame lets clicks fall through to controls lying within it.
      frame->setAttribute(Qt::WA_TransparentForMouseEvents);
      return frame;
    }
    case ControlKind::StatusBar: {
      // The size grip follows resizable_, which the constructor set before build.
      auto* line = new StatusLine(parent, resizable_);
      line->label()->setText(caption);
      return line;
    }
  }
  // A kind not handled above still gets a plain widget, so the row has a widget in controls_.
  return new QWidget(parent);
}

// An unknown id gives null; most accessors below return early or do nothing then.
QWidget* QtWindow::control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.data();
}

ControlKind QtWindow::kindOf(int id) const {
  auto it = kinds_.find(id);
  // Unknown ids read as Label; callers such as text and setText have already returned because
  // control() gave null.
  return it == kinds_.end() ? ControlKind::Label : it->second;
}

QAbstractButton* QtWindow::buttonOf(int id) const {
  QWidget* widget = control(id);
  // A wrapped check box or option button answers with its inner button, so checked, setChecked and
  // grouping act on the real button.
  if (auto* captioned = dynamic_cast<CaptionedButton*>(widget)) return captioned->button();
  return qobject_cast<QAbstractButton*>(widget);
}

void QtWindow::place(int id, const Rect& rect) {
  QWidget* widget = control(id);
  if (widget == nullptr) return;
  // Negative sizes count as zero.
  int height = std::max(0, rect.height);
  // A drop-down list's height counts its open list too; closed it keeps its own height.
  if (kindOf(id) == ControlKind::DropDownList) {
    // For example a row 120 pixels high with a size hint of 22 is placed 22 high.
    height = std::min(height, widget->sizeHint().height());
  }
  widget->setGeometry(rect.x, rect.y, std::max(0, rect.width), height);
}

void QtWindow::placeStatusLines() {
  for (int id : statusLines_) {
    if (QWidget* line = control(id)) {
      // Each status line spans content_'s full width over its bottom 20 pixels; raise keeps it
      // above controls whose rectangles reach down there.
      line->setGeometry(0, content_->height() - kStatusLineHeight, content_->width(),
                        kStatusLineHeight);
      line->raise();
    }
  }
}

void QtWindow::send(const Event& event) {
  // Once the window is closed, or with no handler, events are dropped, so signals raised while it
  // closes reach nobody.
  if (!closed_ && handler_) handler_(*this, event);
}

int QtWindow::menuBarHeight(int width) const {
  // The bar is hidden when there are no menus, so it adds no height.
  if (menuBar_ == nullptr || menuBar_->isHidden()) return 0;
  // As the layout measures it: a narrow bar wraps its menus onto more rows.
  int height = menuBar_->heightForWidth(std::max(width, menuBar_->minimumWidth()));
  height = std::max({height, menuBar_->sizeHint().height(), menuBar_->minimumSizeHint().height()});
  return std::min(height, menuBar_->maximumHeight());
}

void QtWindow::applyClientSize() {
  // The guard is saved and restored, not cleared, so a call nested inside setGeometry leaves the
  // outer guard on; resizeEvent ignores resizes while it is set, so these raise no Size event.
  const bool was = applyingSize_;
  applyingSize_ = true;
  content_->resize(clientSize_);
  // The frame is the client height plus the menu bar's height, measured at the client width.
  resize(clientSize_.width(), clientSize_.height() + menuBarHeight(clientSize_.width()));
  applyingSize_ = was;
}

Rect QtWindow::geometry() const {
  const QPoint origin = pos();
  // The position is the frame's, but the size is the client size without the menu bar.
  return {origin.x(), origin.y(), clientSize_.width(), clientSize_.height()};
}

void QtWindow::setGeometry(const Rect& rect) {
  clientSize_ = QSize(std::max(0, rect.width), std::max(0, rect.height));
  // geometrySet_ tells resizeEvent that the handler chose a size while hearing Size.
  geometrySet_ = true;
  if (resizable_) {
    applyClientSize();
  } else {
    // A fixed window changes size through content_'s fixed size and the SetFixedSize layout.
    content_->setFixedSize(clientSize_);
  }
  const bool was = applyingSize_;
  applyingSize_ = true;
  // Moving under the guard keeps any resize the move causes from reaching the handler as a Size
  // event.
  move(rect.x, rect.y);
  applyingSize_ = was;
}

void QtWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only user drags on a shown, open, resizable window reach the handler; resizes made by
  // applyClientSize or during closing are ignored.
  if (!resizable_ || applyingSize_ || closing_ || closed_ || !isVisible()) return;
  const QSize frame = event->size();
  // For example a frame of 640 by 500 under a 24-pixel menu bar proposes a client area of 640 by
  // 476.
  const QSize proposed(frame.width(), std::max(0, frame.height() - menuBarHeight(frame.width())));
  // An unchanged client size, as when the frame comes back to what applyClientSize set, sends
  // nothing.
  if (proposed == clientSize_) return;
  // The user dragged the frame: the handler decides the size by setGeometry, or keeps the old.
  geometrySet_ = false;
  Event size = MakeEvent(EventKind::Size);
  size.width = proposed.width();
  size.height = proposed.height();
  send(size);
  // Without a setGeometry from the handler the old client size is put back, undoing the drag.
  if (!geometrySet_ && !closed_) applyClientSize();
}

void QtWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The menu bar's height is only sure once the window is polished for showing.
  if (resizable_) applyClientSize();
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
  // Status lines follow every resize of content_, whether from a drag, applyClientSize or
  // setGeometry.
  if (watched == content_ && event->type() == QEvent::Resize) placeStatusLines();
  return QDialog::eventFilter(watched, event);
}

void QtWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // While closing, dialogs the Close handler opens take activation without sending anything.
  if (event->type() != QEvent::ActivationChange || closing_ || closed_) return;
  const bool active = isActiveWindow();
  // The handler hears each change of activation once, even if Qt reports the same state twice.
  if (active == active_) return;
  active_ = active;
  send(MakeEvent(active ? EventKind::Activate : EventKind::Deactivate));
}

std::string QtWindow::title() const { return S(windowTitle()); }
void QtWindow::setTitle(const std::string& title) { setWindowTitle(Q(title)); }

// Shown text comes from the widget; progress bars, sliders, spinners and pictures return the
// caption kept in texts_.
std::string QtWindow::text(int id) const {
  QWidget* widget = control(id);
  if (widget == nullptr) return {};
  switch (kindOf(id)) {
    case ControlKind::Label:
      return S(static_cast<QLabel*>(widget)->text());
    case ControlKind::TextBox:
      // Multi-line text boxes are QPlainTextEdit, the others QLineEdit.
      if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) return S(lines->toPlainText());
      return S(static_cast<QLineEdit*>(widget)->text());
    case ControlKind::DropDownList:
      return S(static_cast<QComboBox*>(widget)->currentText());
    case ControlKind::ListBox: {
      QListWidgetItem* item = static_cast<QListWidget*>(widget)->currentItem();
      // A list with no current row gives an empty string.
      return item == nullptr ? std::string() : S(item->text());
    }
    case ControlKind::GroupFrame:
      return S(static_cast<QGroupBox*>(widget)->title());
    case ControlKind::StatusBar:
      return S(static_cast<StatusLine*>(widget)->label()->text());
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      if (auto* captioned = dynamic_cast<CaptionedButton*>(widget)) {
        return S(captioned->caption()->text());
      }
      return S(static_cast<QAbstractButton*>(widget)->text());
    case ControlKind::PushButton:
    case ControlKind::ImageButton:
    case ControlKind::ImageToggle:
      return S(static_cast<QAbstractButton*>(widget)->text());
    default: {
      auto it = texts_.find(id);
      return it == texts_.end() ? std::string() : it->second;
    }
  }
}

void QtWindow::setText(int id, const std::string& text) {
  QWidget* widget = control(id);
  if (widget == nullptr) return;
  // Quiet holds for the whole call, so the textChanged that setPlainText raises sends no
  // TextEdited.
  const Quiet quiet(*this);
  const QString value = Q(text);
  switch (kindOf(id)) {
    case ControlKind::Label:
      static_cast<QLabel*>(widget)->setText(value);
      break;
    case ControlKind::TextBox:
      if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        lines->setPlainText(value);
      } else {
        static_cast<QLineEdit*>(widget)->setText(value);
      }
      break;
    case ControlKind::GroupFrame:
      static_cast<QGroupBox*>(widget)->setTitle(value);
      break;
    case ControlKind::StatusBar:
      static_cast<StatusLine*>(widget)->label()->setText(value);
      break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      if (auto* captioned = dynamic_cast<CaptionedButton*>(widget)) {
        captioned->caption()->setText(value);
      } else {
        static_cast<QAbstractButton*>(widget)->setText(value);
      }
      break;
    case ControlKind::PushButton:
    case ControlKind::ImageButton:
    case ControlKind::ImageToggle:
      static_cast<QAbstractButton*>(widget)->setText(value);
      break;
    case ControlKind::DropDownList:
    case ControlKind::ListBox:
      // setText on a list changes nothing; items come through addItem.
      break;  // a list shows its items
    default:
      // Kinds without shown text only keep it for text().
      texts_[id] = text;
      break;
  }
}

bool QtWindow::checked(int id) const {
  QAbstractButton* button = buttonOf(id);
  return button != nullptr && button->isChecked();
}

void QtWindow::setChecked(int id, bool on) {
  QAbstractButton* button = buttonOf(id);
  if (button == nullptr) return;
  if (!on && kindOf(id) == ControlKind::RadioButton && button->group() != nullptr) {
    // An exclusive group refuses to uncheck its checked button.
    QButtonGroup* group = button->group();
    // Exclusivity is off for this one call, letting the button go unchecked so the group has none
    // checked; it is turned back on at once.
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
    return;
  }
  // Checking an option button unchecks the others in its exclusive group.
  button->setChecked(on);
}

bool QtWindow::enabled(int id) const {
  QWidget* widget = control(id);
  return widget != nullptr && widget->isEnabled();
}

void QtWindow::enable(int id, bool on) {
  if (QWidget* widget = control(id)) widget->setEnabled(on);
}

void QtWindow::clearItems(int id) {
  const Quiet quiet(*this);
  QWidget* widget = control(id);
  // A control that is not a list is left unchanged.
  if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->clear();
  if (auto* list = qobject_cast<QListWidget*>(widget)) list->clear();
}

void QtWindow::addItem(int id, const std::string& item) {
  QWidget* widget = control(id);
  if (widget == nullptr) return;
  const Quiet quiet(*this);
  auto styleIt = styles_.find(id);
  // Only rows with kSorted insert in order; other lists append.
  const bool sorted = styleIt != styles_.end() && (styleIt->second & style::kSorted) != 0;
  // The items are read back from the widget, so the sorted place is found among what the list
  // holds now.
  const std::vector<std::string> current = items(id);
  const int position =
      static_cast<int>(sorted ? SortedInsertPosition(current, item) : current.size());
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // Inserting into an empty drop-down list selects the new item; the earlier index only tells
    // whether nothing was selected, and then the selection is cleared again.
    const int selected = combo->currentIndex();
    combo->insertItem(position, Q(item));
    // A drop-down list without a selection shows nothing until one is made.
    combo->setCurrentIndex(selected < 0 ? -1 : combo->currentIndex());
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) list->insertItem(position, Q(item));
}

std::vector<std::string> QtWindow::items(int id) const {
  std::vector<std::string> all;
  QWidget* widget = control(id);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    for (int i = 0; i < combo->count(); ++i) all.push_back(S(combo->itemText(i)));
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    for (int i = 0; i < list->count(); ++i) all.push_back(S(list->item(i)->text()));
  }
  return all;
}

int QtWindow::selection(int id) const {
  QWidget* widget = control(id);
  // -1 means no selection, or a control that is not a list.
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(widget)) return list->currentRow();
  return -1;
}

void QtWindow::select(int id, int index) {
  QWidget* widget = control(id);
  const Quiet quiet(*this);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // An index out of range clears the selection rather than being refused.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
  }
}

void QtWindow::setRange(int id, int minimum, int maximum) {
  QWidget* widget = control(id);
  const Quiet quiet(*this);
  // A maximum below the minimum collapses to it: a range of 10 to 5 becomes 10 to 10.
  maximum = std::max(minimum, maximum);
  if (auto* slider = qobject_cast<QSlider*>(widget)) slider->setRange(minimum, maximum);
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
    bar->setRange(minimum, maximum);
    // Afterwards the bar's value lies inside the new range, whatever setRange left in it.
    bar->setValue(std::clamp(bar->value(), minimum, maximum));
  }
}

int QtWindow::position(int id) const {
  QWidget* widget = control(id);
  if (auto* slider = qobject_cast<QSlider*>(widget)) return slider->value();
  // A new progress bar holds one below its minimum, meaning "not started".
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
    // For example a new bar with range 0 to 100 holds -1 and reports 0.
    return std::max(bar->value(), bar->minimum());
  }
  return 0;
}

void QtWindow::setPosition(int id, int position) {
  QWidget* widget = control(id);
  const Quiet quiet(*this);
  if (auto* slider = qobject_cast<QSlider*>(widget)) slider->setValue(position);
  // A progress bar ignores a value outside its range; the headless one clamps it.
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
  }
}

int QtWindow::focus() const {
  QWidget* focused = QApplication::focusWidget();
  // Returns the row whose widget is or contains the focused widget, so focus inside a wrapped
  // check box counts for its row; 0 means no control of this window has focus.
  if (focused == nullptr) return 0;
  for (const auto& [id, widget] : controls_) {
    if (widget != nullptr && (widget == focused || widget->isAncestorOf(focused))) return id;
  }
  return 0;
}

void QtWindow::setFocus(int id) {
  if (QWidget* widget = control(id)) widget->setFocus();
}

bool QtWindow::menuItemEnabled(int id) const {
  auto it = actions_.find(id);
  // An unknown menu id reads as disabled.
  return it != actions_.end() && it->second->isEnabled();
}

void QtWindow::enableMenuItem(int id, bool on) {
  auto it = actions_.find(id);
  if (it != actions_.end()) it->second->setEnabled(on);
}

void QtWindow::setMenus(const std::vector<Menu>& menus) {
  // The bar is made once; setMenuBar puts it above content_ in the window's layout.
  if (menuBar_ == nullptr) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);  // the client area lies below the bar, as laid out
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar_);
  }
  // The old menus may be the ones whose item is being handled right now: delete them later.
  for (QMenu* old : menus_) old->deleteLater();
  menus_.clear();
  menuBar_->clear();
  // The old actions belonged to the cleared bar's menus, so their entries are dropped with them.
  actions_.clear();
  for (const Menu& menu : menus) {
    auto* popup = new QMenu(Q(menu.caption), menuBar_);
    menuBar_->addMenu(popup);
    menus_.push_back(popup);
    for (const MenuItem& item : menu.items) {
      // An item with id 0 is a separator and gets no action.
      if (item.id == 0) {
        popup->addSeparator();
        continue;
      }
      // "Text\tShortcut" shows the shortcut at the right, as the system menus do.
      QAction* action = popup->addAction(Q(item.caption));
      action->setEnabled(item.enabled);
      // Each action sends Menu with its item id; with a repeated id only the last action stays in
      // actions_ for enabling.
      const int id = item.id;
      connect(action, &QAction::triggered, this, [this, id] { send(MakeEvent(EventKind::Menu, id)); });
      actions_[id] = action;
    }
  }
  // A hidden bar makes menuBarHeight return 0.
  menuBar_->setVisible(!menus.empty());
  // The bar's height may have changed, so a resizable window recomputes its frame size.
  if (resizable_) applyClientSize();
}

void QtWindow::setPicture(int id, const PixelBuffer& pixels) {
  QWidget* widget = control(id);
  if (widget == nullptr) return;
  // Only pictures and image buttons show a buffer; other kinds ignore it.
  switch (kindOf(id)) {
    case ControlKind::Picture:
      static_cast<PictureArea*>(widget)->setPicture(PixmapOf(pixels));
      break;
    case ControlKind::ImageButton:
    case ControlKind::ImageToggle:
      static_cast<ImageButton*>(widget)->setPicture(PixmapOf(pixels));
      break;
    default:
      break;
  }
}

Rect QtWindow::controlRect(int id) const {
  // A status line reports where placeStatusLines put it, since rects_ holds no rectangle for it.
  if (kindOf(id) == ControlKind::StatusBar) {
    const QWidget* line = control(id);
    if (line == nullptr) return {};
    const QRect area = line->geometry();
    return {area.x(), area.y(), area.width(), area.height()};
  }
  auto it = rects_.find(id);
  // An unknown id gives an empty Rect.
  return it == rects_.end() ? Rect{} : it->second;
}

void QtWindow::setControlRect(int id, const Rect& rect) {
  // The status line goes where the window's bottom edge is, wherever it is asked to.
  if (control(id) == nullptr || kindOf(id) == ControlKind::StatusBar) return;
  // The rectangle is kept so controlRect returns what was asked, while a drop-down list is placed
  // at its own height.
  rects_[id] = rect;
  place(id, rect);
}

void QtWindow::setFont(int id, const FontSpec& font) {
  QWidget* widget = control(id);
  if (widget == nullptr) return;
  QFont chosen = widget->font();
  // A family missing here ("MS Sans Serif") is replaced by the closest one fontconfig finds.
  if (!font.family.empty()) chosen.setFamily(Q(font.family));
  // Zero or negative points keep the current size; bold and underline always take the spec's
  // values.
  if (font.points > 0) chosen.setPointSize(font.points);
  chosen.setBold(font.bold);
  chosen.setUnderline(font.underline);
  widget->setFont(chosen);
}

void QtWindow::setBarColour(int id, Rgb colour) {
  auto* bar = qobject_cast<QProgressBar*>(control(id));
  if (bar == nullptr) return;
  // The style draws the chunk in its own accent colour; a style sheet is the portable way round.
  bar->setStyleSheet(QString("QProgressBar { border: 1px solid palette(dark); "
                             "background: palette(base); }"
                             "QProgressBar::chunk { background-color: rgb(%1, %2, %3); }")
                         .arg(colour.red)
                         .arg(colour.green)
                         .arg(colour.blue));
}

void QtWindow::setDecimals(int id, int decimals) {
  auto* edit = qobject_cast<QLineEdit*>(control(id));
  const auto styleIt = styles_.find(id);
  // Only boxes whose row had kDecimalNumber take a new precision.
  if (edit == nullptr || styleIt == styles_.end() || !(styleIt->second & style::kDecimalNumber)) {
    return;
  }
  // The box owns its validator, so a fresh one replaces the old one for good.
  auto* validator = new QRegularExpressionValidator(DecimalPattern(decimals), edit);
  const QValidator* old = edit->validator();
  edit->setValidator(validator);
  delete old;
}

void QtWindow::startTimer(int timerId, int periodMs) {
  // The map slot is made on first use; each id keeps one timer, and a later start restarts it with
  // the new period.
  QTimer*& timer = timers_[timerId];
  if (timer == nullptr) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timerId] { send(MakeEvent(EventKind::Timer, timerId)); });
  }
  timer->start(periodMs);
}

void QtWindow::stopTimer(int timerId) {
  auto it = timers_.find(timerId);
  // An unknown timer id is ignored.
  if (it != timers_.end()) it->second->stop();
}

void QtWindow::close(int result) {
  if (closed_) return;
  // closed_ is set first, so send drops any event raised while done() hides the window, and
  // stopped timers send nothing more.
  closed_ = true;
  for (auto& [id, timer] : timers_) timer->stop();
  // done emits finished, which ends the loop QtUi::runLoop started for the main window.
  done(result);
}

void QtWindow::closeBox() {
  if (closed_ || closing_) return;
  closing_ = true;  // the handler's own dialogs while it hears Close are no deactivation
  // The handler hears Close once; if it closes the window itself with a result, close(0) then does
  // nothing and that result stands.
  send(MakeEvent(EventKind::Close));
  close(0);
}

void QtWindow::closeEvent(QCloseEvent* event) {
  closeBox();
  // The window was already closed through done, so the event is accepted.
  event->accept();
}

// Escape and other rejections take the close-box path, so the handler hears Close.
void QtWindow::reject() { closeBox(); }

void QtWindow::keyPressEvent(QKeyEvent* event) {
  // Escape cancels a dialog; on the main window it would end the whole program unasked.
  if (mainWindow_ && event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter) {
    // Other keys, including Escape on a dialog, get the dialog's usual handling, which ends in
    // reject.
    QDialog::keyPressEvent(event);
    return;
  }
  // A disabled default button does not take Enter; it falls through to the Enter event below.
  if (defaultButton_ != 0 && enabled(defaultButton_)) {
    send(MakeEvent(EventKind::Click, defaultButton_));
    return;
  }
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  // The handler gets Enter with the focused control's id and 1 when Shift is held, so Shift+Return
  // in control 7 sends Enter for 7 with 1.
  send(MakeEvent(EventKind::Enter, focus(), shift ? 1 : 0));
}

}  // namespace vm::ui
