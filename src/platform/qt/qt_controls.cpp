#include "platform/qt/qt_controls.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QUrl>
#include <qdrawutil.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

namespace vm::ui {

QPixmap PixmapOf(const PixelBuffer& pixels) {
  if (pixels.width < 1 || pixels.height < 1) return {};
  const qsizetype stride = static_cast<qsizetype>(pixels.width) * kBytesPerPixel;  // bytes a row
  if (pixels.bgra.size() < static_cast<size_t>(stride) * static_cast<size_t>(pixels.height)) {
    return {};
  }
  // The image only views the buffer; the pixmap made from it is the one copy.
  if constexpr (std::endian::native == std::endian::little) {
    // Bytes blue, green, red, coverage read as one little-endian word are 0xAARRGGBB.
    const QImage view(pixels.bgra.data(), pixels.width, pixels.height, stride,
                      QImage::Format_ARGB32);
    return QPixmap::fromImage(view);
  } else {
    const QImage view(pixels.bgra.data(), pixels.width, pixels.height, stride,
                      QImage::Format_RGBA8888);
    return QPixmap::fromImage(view.rgbSwapped());
  }
}

void ScaledPicture::set(QPixmap picture) {
  source_ = std::move(picture);
  scaled_ = QPixmap();
}

const QPixmap& ScaledPicture::at(QSize size) {
  if (source_.isNull() || source_.size() == size) return source_;
  if (scaled_.size() != size) {
    scaled_ = source_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return scaled_;
}

void PictureArea::setPicture(QPixmap picture) {
  picture_.set(std::move(picture));
  update();
}

void PictureArea::acceptFiles(std::function<void(std::vector<std::string>)> onDrop) {
  onDrop_ = std::move(onDrop);
  setAcceptDrops(onDrop_ != nullptr);
}

void PictureArea::paintEvent(QPaintEvent*) {
  if (picture_.isNull() || width() < 1 || height() < 1) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_.at(size()));
}

void PictureArea::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void PictureArea::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  event->acceptProposedAction();
  if (!paths.empty() && onDrop_) onDrop_(std::move(paths));
}

ImageButton::ImageButton(const QString& caption, bool toggle, QWidget* parent)
    : QPushButton(caption, parent), toggle_(toggle) {
  setCheckable(toggle);
}

void ImageButton::setPicture(QPixmap picture) {
  picture_.set(std::move(picture));
  update();
}

void ImageButton::nextCheckState() {
  if (!toggle_) QPushButton::nextCheckState();
}

void ImageButton::paintEvent(QPaintEvent* event) {
  if (picture_.isNull()) {
    QPushButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  // The picture fills the face inside the bevel and moves with it while the button is down.
  const int bevel = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this) + 1;
  QRect face = rect().adjusted(bevel, bevel, -bevel, -bevel);
  if (face.isEmpty()) return;
  if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
    face.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                   style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }
  painter.drawPixmap(face.topLeft(), picture_.at(face.size()));
  // The picture hides most of the bevel: a toggle that is on gets a sunken edge over it.
  if (isChecked()) qDrawShadePanel(&painter, face, palette(), true, 2);
  if (!isEnabled()) painter.fillRect(face, QColor(255, 255, 255, 128));  // greyed
}

CaptionedButton::CaptionedButton(QAbstractButton* button, const QString& caption,
                                 Qt::Alignment alignment, bool wrap, QWidget* parent)
    : QWidget(parent), button_(button), caption_(new ClickLabel(caption, this)) {
  button_->setParent(this);
  caption_->setTextFormat(Qt::PlainText);
  caption_->setAlignment(alignment);
  caption_->setWordWrap(wrap);
  caption_->onClick = [this] { button_->click(); };
  setFocusProxy(button_);
}

void CaptionedButton::resizeEvent(QResizeEvent*) {
  const QSize box = button_->sizeHint();
  button_->setGeometry(0, (height() - box.height()) / 2, box.width(), box.height());
  const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
  const int captionX = box.width() + gap;
  caption_->setGeometry(captionX, 0, std::max(0, width() - captionX), height());
}

SpinArrows::SpinArrows(QWidget* parent, std::function<void()> onUp, std::function<void()> onDown)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* arrow : {up_, down_}) {
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
  }
  connect(up_, &QToolButton::clicked, this, std::move(onUp));
  connect(down_, &QToolButton::clicked, this, std::move(onDown));
}

void SpinArrows::resizeEvent(QResizeEvent*) {
  // Placed by hand: a layout would keep the arrows at their minimum size and overflow a small box.
  const int upHeight = height() / 2;
  up_->setGeometry(0, 0, width(), upHeight);
  down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

StatusLine::StatusLine(QWidget* parent, bool sizeGrip)
    : QStatusBar(parent), label_(new QLabel(this)) {
  label_->setTextFormat(Qt::PlainText);
  addWidget(label_, 1);
  // The bar's own grip is shown only after its first layout, which then leaves it astray at the
  // left; a grip of our own is laid out with the label from the start.
  setSizeGripEnabled(false);
  if (sizeGrip) addPermanentWidget(new QSizeGrip(this));
}

}  // namespace vm::ui
