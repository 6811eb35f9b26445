#include "platform/qt/qt_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vm::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// A picture area that hands dropped files to its window.
class DropLabel : public QLabel {
 public:
  DropLabel(QWidget* parent, std::function<void(std::vector<std::string>)> onDrop)
      : QLabel(parent), onDrop_(std::move(onDrop)) {
    setAcceptDrops(true);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
      if (url.isLocalFile()) paths.push_back(S(url.toLocalFile()));
    }
    event->acceptProposedAction();
    if (!paths.empty()) onDrop_(std::move(paths));
  }

 private:
  std::function<void(std::vector<std::string>)> onDrop_;
};

Qt::Alignment AlignmentOf(unsigned controlStyle) {
  if (controlStyle & style::kCentre) return Qt::AlignCenter;
  if (controlStyle & style::kRight) return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

QtWindow::QtWindow(const WindowForm& form, const Handler& handler, QWidget* parent)
    : QDialog(parent), handler_(handler) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (form.flags & window_flag::kMinimiseBox) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(Q(form.title));
  build(form);
  if (form.x != kCentred && form.y != kCentred) move(form.x, form.y);
}

void QtWindow::build(const WindowForm& form) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  content_ = new QWidget(this);
  content_->setFixedSize(form.width, form.height);
  layout->addWidget(content_);
  if (!form.menus.empty()) setMenus(form.menus);

  int groupFirst = 0;  // first option button of the group being built
  for (const ControlRow& row : form.controls) {
    if (row.style & style::kGroupStart) groupFirst = 0;
    QWidget* widget = makeControl(form, row, content_);
    widget->setGeometry(row.x, row.y, row.width, row.height);
    if (row.style & style::kDisabled) widget->setEnabled(false);
    controls_[row.id] = widget;
    kinds_[row.id] = row.kind;
    styles_[row.id] = row.style;
    if (row.kind == ControlKind::RadioButton) {
      if (groupFirst == 0) {
        groupFirst = row.id;
        groups_[groupFirst] = new QButtonGroup(this);
      }
      groups_[groupFirst]->addButton(static_cast<QAbstractButton*>(widget));
    }
    if ((row.style & style::kDefault) && row.kind == ControlKind::PushButton) {
      defaultButton_ = row.id;
      static_cast<QPushButton*>(widget)->setDefault(true);
    }
  }
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* QtWindow::makeControl(const WindowForm& form, const ControlRow& row, QWidget* parent) {
  const QString caption = Q(CaptionOf(form, row));
  const int id = row.id;
  switch (row.kind) {
    case ControlKind::PushButton:
    case ControlKind::ImageButton:
    case ControlKind::ImageToggle: {
      auto* button = new QPushButton(caption, parent);
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, id] { send(MakeEvent(EventKind::Click, id)); });
      return button;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(caption, parent);  // a multi-line box wraps by its own width
      connect(box, &QCheckBox::clicked, this, [this, id] { send(MakeEvent(EventKind::Click, id)); });
      return box;
    }
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(caption, parent);
      connect(radio, &QRadioButton::clicked, this, [this, id] { send(MakeEvent(EventKind::Click, id)); });
      return radio;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(caption, parent);
      label->setTextFormat(Qt::PlainText);  // status texts are framed by "<<<<<" and keep blanks
      label->setAlignment(AlignmentOf(row.style));
      label->setWordWrap((row.style & style::kMultiLine) != 0 || row.height > 30);
      return label;
    }
    case ControlKind::TextBox: {
      auto* edit = new QLineEdit(caption, parent);
      edit->setReadOnly((row.style & style::kReadOnly) != 0);
      edit->setAlignment(AlignmentOf(row.style));
      if (row.style & style::kDigitsOnly) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
      }
      connect(edit, &QLineEdit::textEdited, this, [this, id] { send(MakeEvent(EventKind::TextEdited, id)); });
      return edit;
    }
    case ControlKind::DropDownList: {
      auto* combo = new QComboBox(parent);
      connect(combo, &QComboBox::activated, this,
              [this, id](int index) { send(MakeEvent(EventKind::SelectionAccepted, id, index)); });
      return combo;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      connect(list, &QListWidget::itemClicked, this, [this, id, list] {
        send(MakeEvent(EventKind::SelectionAccepted, id, list->currentRow()));
      });
      connect(list, &QListWidget::itemDoubleClicked, this,
              [this, id] { send(MakeEvent(EventKind::DoubleClick, id)); });
      return list;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::Slider: {
      auto* slider = new QSlider(Qt::Horizontal, parent);
      connect(slider, &QSlider::valueChanged, this, [this, id](int value) {
        if (!quiet_) send(MakeEvent(EventKind::Slider, id, value));
      });
      return slider;
    }
    case ControlKind::Spinner: {
      auto* box = new QWidget(parent);
      auto* column = new QVBoxLayout(box);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(0);
      auto* up = new QToolButton(box);
      auto* down = new QToolButton(box);
      up->setArrowType(Qt::UpArrow);
      down->setArrowType(Qt::DownArrow);
      for (QToolButton* arrow : {up, down}) {
        arrow->setAutoRepeat(true);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(arrow);
      }
      connect(up, &QToolButton::clicked, this, [this, id] { send(MakeEvent(EventKind::SpinUp, id)); });
      connect(down, &QToolButton::clicked, this, [this, id] { send(MakeEvent(EventKind::SpinDown, id)); });
      return box;
    }
    case ControlKind::Picture: {
      if (row.style & style::kAcceptsDrops) {
        return new DropLabel(parent, [this, id](std::vector<std::string> paths) {
          Event event = MakeEvent(EventKind::Drop, id);
          event.paths = std::move(paths);
          send(event);
        });
      }
      return new QLabel(parent);
    }
    case ControlKind::GroupFrame:
      return new QGroupBox(caption, parent);
    case ControlKind::StatusBar:
      return new QStatusBar(parent);
  }
  return new QWidget(parent);
}

QWidget* QtWindow::control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.data();
}

ControlKind QtWindow::kindOf(int id) const {
  auto it = kinds_.find(id);
  return it == kinds_.end() ? ControlKind::Label : it->second;
}

void QtWindow::send(const Event& event) {
  if (!closed_ && handler_) handler_(*this, event);
}

Rect QtWindow::geometry() const {
  const QPoint origin = pos();
  return {origin.x(), origin.y(), content_->width(), content_->height()};
}

void QtWindow::setGeometry(const Rect& rect) {
  content_->setFixedSize(rect.width, rect.height);
  move(rect.x, rect.y);
}

std::string QtWindow::title() const { return S(windowTitle()); }
void QtWindow::setTitle(const std::string& title) { setWindowTitle(Q(title)); }

std::string QtWindow::text(int id) const {
  QWidget* widget = control(id);
  if (widget == nullptr) return {};
  switch (kindOf(id)) {
    case ControlKind::Label:
      return S(static_cast<QLabel*>(widget)->text());
    case ControlKind::TextBox:
      return S(static_cast<QLineEdit*>(widget)->text());
    case ControlKind::DropDownList:
      return S(static_cast<QComboBox*>(widget)->currentText());
    case ControlKind::ListBox: {
      QListWidgetItem* item = static_cast<QListWidget*>(widget)->currentItem();
      return item == nullptr ? std::string() : S(item->text());
    }
    case ControlKind::GroupFrame:
      return S(static_cast<QGroupBox*>(widget)->title());
    case ControlKind::StatusBar:
      return S(static_cast<QStatusBar*>(widget)->currentMessage());
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::ImageButton:
    case ControlKind::ImageToggle:
      return S(static_cast<QAbstractButton*>(widget)->text());
    default:
      return {};
  }
}

void QtWindow::setText(int id, const std::string& text) {
  QWidget* widget = control(id);
  if (widget == nullptr) return;
  const QString value = Q(text);
  switch (kindOf(id)) {
    case ControlKind::Label:
      static_cast<QLabel*>(widget)->setText(value);
      break;
    case ControlKind::TextBox:
      static_cast<QLineEdit*>(widget)->setText(value);
      break;
    case ControlKind::GroupFrame:
      static_cast<QGroupBox*>(widget)->setTitle(value);
      break;
    case ControlKind::StatusBar:
      static_cast<QStatusBar*>(widget)->showMessage(value);
      break;
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::ImageButton:
    case ControlKind::ImageToggle:
      static_cast<QAbstractButton*>(widget)->setText(value);
      break;
    default:
      break;
  }
}

bool QtWindow::checked(int id) const {
  auto* button = qobject_cast<QAbstractButton*>(control(id));
  return button != nullptr && button->isChecked();
}

void QtWindow::setChecked(int id, bool on) {
  auto* button = qobject_cast<QAbstractButton*>(control(id));
  if (button == nullptr) return;
  if (!on && kindOf(id) == ControlKind::RadioButton && button->group() != nullptr) {
    // An exclusive group refuses to uncheck its checked button.
    QButtonGroup* group = button->group();
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
    return;
  }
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
  QWidget* widget = control(id);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->clear();
  if (auto* list = qobject_cast<QListWidget*>(widget)) list->clear();
}

void QtWindow::addItem(int id, const std::string& item) {
  QWidget* widget = control(id);
  const bool sorted = (styles_[id] & style::kSorted) != 0;
  std::vector<std::string> current = items(id);
  const int position =
      static_cast<int>(sorted ? SortedInsertPosition(current, item) : current.size());
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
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
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(widget)) return list->currentRow();
  return -1;
}

void QtWindow::select(int id, int index) {
  QWidget* widget = control(id);
  quiet_ = true;
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
  }
  quiet_ = false;
}

void QtWindow::setRange(int id, int minimum, int maximum) {
  QWidget* widget = control(id);
  quiet_ = true;
  if (auto* slider = qobject_cast<QSlider*>(widget)) slider->setRange(minimum, maximum);
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) bar->setRange(minimum, maximum);
  quiet_ = false;
}

int QtWindow::position(int id) const {
  QWidget* widget = control(id);
  if (auto* slider = qobject_cast<QSlider*>(widget)) return slider->value();
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) return bar->value();
  return 0;
}

void QtWindow::setPosition(int id, int position) {
  QWidget* widget = control(id);
  quiet_ = true;
  if (auto* slider = qobject_cast<QSlider*>(widget)) slider->setValue(position);
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) bar->setValue(position);
  quiet_ = false;
}

int QtWindow::focus() const {
  QWidget* focused = QApplication::focusWidget();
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
  return it != actions_.end() && it->second->isEnabled();
}

void QtWindow::enableMenuItem(int id, bool on) {
  auto it = actions_.find(id);
  if (it != actions_.end()) it->second->setEnabled(on);
}

void QtWindow::setMenus(const std::vector<Menu>& menus) {
  if (menuBar_ == nullptr) {
    menuBar_ = new QMenuBar(this);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar_);
  }
  menuBar_->clear();
  actions_.clear();
  for (const Menu& menu : menus) {
    QMenu* popup = menuBar_->addMenu(Q(menu.caption));
    for (const MenuItem& item : menu.items) {
      if (item.id == 0) {
        popup->addSeparator();
        continue;
      }
      // "Text\tShortcut" shows the shortcut at the right, as the system menus do.
      QAction* action = popup->addAction(Q(item.caption));
      action->setEnabled(item.enabled);
      const int id = item.id;
      connect(action, &QAction::triggered, this, [this, id] { send(MakeEvent(EventKind::Menu, id)); });
      actions_[id] = action;
    }
  }
}

void QtWindow::startTimer(int timerId, int periodMs) {
  QTimer*& timer = timers_[timerId];
  if (timer == nullptr) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timerId] { send(MakeEvent(EventKind::Timer, timerId)); });
  }
  timer->start(periodMs);
}

void QtWindow::stopTimer(int timerId) {
  auto it = timers_.find(timerId);
  if (it != timers_.end()) it->second->stop();
}

void QtWindow::close(int result) {
  if (closed_) return;
  closed_ = true;
  for (auto& [id, timer] : timers_) timer->stop();
  done(result);
}

void QtWindow::closeBox() {
  if (closed_) return;
  send(MakeEvent(EventKind::Close));
  close(0);
}

void QtWindow::closeEvent(QCloseEvent* event) {
  closeBox();
  event->accept();
}

void QtWindow::reject() { closeBox(); }

void QtWindow::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter) {
    QDialog::keyPressEvent(event);
    return;
  }
  if (defaultButton_ != 0 && enabled(defaultButton_)) {
    send(MakeEvent(EventKind::Click, defaultButton_));
    return;
  }
  send(MakeEvent(EventKind::Enter, focus()));
}

}  // namespace vm::ui
