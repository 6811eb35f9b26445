// Widgets of the Qt backend for the controls no stock Qt widget shows as the control table means
// them: pictures painted from pixel buffers, image buttons and toggles, wrapped check-box
// captions, spin arrows and the status line.
#pragma once

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/pixel_buffer.h"

class QAbstractButton;
class QToolButton;

namespace vm::ui {

// The buffer's pixels as a pixmap; a null pixmap for an empty buffer or one shorter than its size.
QPixmap PixmapOf(const PixelBuffer& pixels);

// A picture and its copy scaled to the size last asked for, kept until either changes, so a
// repaint at the same size does no scaling.
class ScaledPicture {
 public:
  void set(QPixmap picture);
  bool isNull() const { return source_.isNull(); }
  const QPixmap& at(QSize size);

 private:
  QPixmap source_;
  QPixmap scaled_;
};

// Turns left-button presses and releases into clicks and double clicks, as static controls that
// notify their window do. The release that ends a double click is no second click.
template <class Base>
class Clickable : public Base {
 public:
  using Base::Base;
  std::function<void()> onClick;
  std::function<void()> onDoubleClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button() == Qt::LeftButton;
    Base::mousePressEvent(event);
    if (onClick || onDoubleClick) event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       this->rect().contains(event->position().toPoint());
    pressed_ = false;
    Base::mouseReleaseEvent(event);
    if (click && onClick) onClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    pressed_ = false;
    Base::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
  }

 private:
  bool pressed_ = false;
};

using ClickLabel = Clickable<QLabel>;

// A picture area: paints its picture over its whole rectangle. With onDrop set it takes dropped
// files.
class PictureArea : public Clickable<QWidget> {
 public:
  explicit PictureArea(QWidget* parent) : Clickable<QWidget>(parent) {}
  void setPicture(QPixmap picture);
  void acceptFiles(std::function<void(std::vector<std::string>)> onDrop);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  ScaledPicture picture_;
  std::function<void(std::vector<std::string>)> onDrop_;
};

// A push button that shows a picture filling its face, or its caption while it has none. A
// toggle is checkable and shown sunken while checked, but a click leaves the state to the
// program, which sets it after hearing the click.
class ImageButton : public QPushButton {
 public:
  ImageButton(const QString& caption, bool toggle, QWidget* parent);
  void setPicture(QPixmap picture);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override;

 private:
  bool toggle_;
  ScaledPicture picture_;
};

// A check box or option button with its caption in a label beside it, so the caption can wrap
// and be centred or right-aligned; a click on the caption is a click on the button.
class CaptionedButton : public QWidget {
 public:
  CaptionedButton(QAbstractButton* button, const QString& caption, Qt::Alignment alignment,
                  bool wrap, QWidget* parent);
  QAbstractButton* button() const { return button_; }
  QLabel* caption() const { return caption_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QAbstractButton* button_;
  ClickLabel* caption_;
};

// Small up and down arrows stacked in the control's rectangle, each half of its height.
class SpinArrows : public QWidget {
 public:
  SpinArrows(QWidget* parent, std::function<void()> onUp, std::function<void()> onDown);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

// The status line along the bottom of a window, with a size grip at its right end when the
// window is resizable. Its text sits in a label of its own, which status tips passing through
// the window cannot wipe.
class StatusLine : public QStatusBar {
 public:
  StatusLine(QWidget* parent, bool sizeGrip);
  QLabel* label() const { return label_; }

 private:
  QLabel* label_;
};

}  // namespace vm::ui
