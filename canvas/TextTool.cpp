// The text tool, canvas side: lines of text in a frame, rendered into the picture over the copy
// taken when the tool was chosen (Backup), so that every change of text, font, alignment or
// colour and every move of the frame renders afresh. The text becomes part of the picture when
// another tool is chosen.

#include <algorithm>
#include <vector>

#include "canvas/CanvasImage.h"

namespace quillo {
namespace {

// The frame's margin right of the widest line and below the last one.
constexpr int kFrameMargin = 10;

}  // namespace

void TCanvasImage::SetText(const QStringList& lines, const FontSpec& font, int alignment) {
  textLines_ = lines;
  textFont_ = font;
  textShadow_ = font.Underline;
  textFont_.Underline = false;
  textAlign_ = alignment;
  textFace_.reset();  // measured afresh for the new lines and font
  // Only the text tool's Backup is the picture the text belongs on; with another tool it may
  // be long out of date, so the text waits for the tool.
  if (painter_ == TPainterType::ptChar) RenderText();
}

void TCanvasImage::RenderText() {
  Picture = Backup;
  PictureChanged();
  // Kept from one rendering to the next: a drag of the frame or a change of colour renders the
  // same lines in the same font on every step.
  if (!textFace_) textFace_.emplace(textFont_);
  const TextFace& face = *textFace_;
  const int lineHeight = face.LineHeight();
  std::vector<int> widths;
  widths.reserve(static_cast<std::size_t>(textLines_.size()));
  int frameWidth = 0;
  for (const QString& line : textLines_) {
    widths.push_back(face.Width(line));
    frameWidth = std::max(frameWidth, widths.back() + kFrameMargin);
  }
  for (int i = 0; i < textLines_.size(); ++i) {
    const int width = widths[static_cast<std::size_t>(i)];
    const int left = textAlign_ == 1   ? SelRect.left + frameWidth - width - kFrameMargin
                     : textAlign_ == 2 ? SelRect.left + (frameWidth - width) / 2
                                       : SelRect.left;
    const int top = SelRect.top + i * lineHeight;
    if (textShadow_) face.Draw(Picture, left + 1, top + 1, textLines_[i], rColor_);
    face.Draw(Picture, left, top, textLines_[i], lColor_);
  }
  Paint();
  if (Dragging) return;  // the release places the frame
  SelWidth = frameWidth;
  SelHeight = static_cast<int>(textLines_.size()) * lineHeight + kFrameMargin;
  SelRect.right = SelRect.left + SelWidth;
  SelRect.bottom = SelRect.top + SelHeight;
  PlaceMarkers(SelRect.left, SelRect.top);
}

// A drag of the frame, begun by a press with the four-way cursor over it.
void TCanvasImage::TextFrameMove(Point p) {
  const int dx = p.x - LastPt.x;
  const int dy = p.y - LastPt.y;
  SelRect = {SelRect.left + dx, SelRect.top + dy, SelRect.right + dx, SelRect.bottom + dy};
  LastPt = p;
  RenderText();
}

}  // namespace quillo
