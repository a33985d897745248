#pragma once
// A plain picture on a window: shows its Picture at (0, 0), at the picture's own size.

#include <QImage>
#include <QWidget>

namespace quillo {

class TImage : public QWidget {
 public:
  explicit TImage(QWidget* parent = nullptr) : QWidget(parent) {}

  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace quillo
